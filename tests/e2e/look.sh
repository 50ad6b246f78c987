# SPDX-License-Identifier: GPL-3.0-or-later
# The program's colours in a plain X server, with and without Qt's GTK theme: without it nothing
# of GTK is loaded and the window keeps Qt's own face; with it the window takes the face GTK
# paints its own windows with, also in a dark theme, where the list's match colours and the
# information window's links must still read; a style the user chose keeps Qt's colours.
source "$(dirname "$0")/harness.sh"

PROBE="$TARVISTO_SOURCE/tests/e2e/look_probe.py"
PYTHON=/usr/bin/python3
QT_FACE="239 239 239" # Fusion's own window colour in Qt 6.4

e2e_begin look
"$PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk' 2>/dev/null ||
    e2e_fail "python3-gi with GTK 3 is missing (tools/install-deps)"
e2e_start_display --tray
# Whatever desktop the tests run from: only what each case sets.
E2E_PROGRAM_UNSET=(XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE GTK_THEME)

# gtk_colour WHAT ENV...: the colour GTK paints a window or a tooltip with (WHAT: window,
# tooltip) under this environment.
gtk_colour() {
    local what=$1
    shift
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GTK_THEME "$@" "$PYTHON" "$PROBE" gtk 2>/dev/null |
        sed -n "s/^$what //p"
}

# window_face SHOT WID: "R G B" of the window's bare face, left of the group frames.
window_face() {
    local x y h
    read -r x y _ h < <(e2e_window_geometry "$2")
    e2e_pixel "$1" $((x + 4)) $((y + h / 2))
}

# wait_face NAME WID WANTED: screenshots until the window's face is WANTED (the first paint
# follows the mapping); prints the shot.
wait_face() {
    local shot end
    end=$(e2e_deadline)
    while :; do
        shot=$(e2e_screenshot "$1")
        [ "$(window_face "$shot" "$2")" = "$3" ] && break
        e2e_before "$end" || e2e_fail "$1: the window's face is '$(window_face "$shot" "$2")', not '$3' (see $1.png)"
        sleep 0.2
    done
    e2e_log "ok: $1: the window's face is $3"
    echo "$shot"
}

gtk_loaded() { grep -q 'libgtk-3\.so' "/proc/$E2E_PID/maps"; }

# start CASE ENV...: the program with these settings; sets WID.
start() {
    local name=$1
    shift
    E2E_PROGRAM_ENV=("$@")
    e2e_prepare_workdir
    e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" \
        CPU "Hauptprozessor" cpu "klein geschrieben" CPU-Cache "Zwischenspeicher"
    e2e_start_program
    WID=$(e2e_wait_window "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")")
    e2e_log "case $name: ${*:-no settings}"
}

stop() {
    e2e_close_window "$WID"
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"
}

# link_crop SHOT INFO-WID N: link N (0 or 1) of the information window as a PPM.
link_crop() {
    local x y
    read -r x y _ _ < <(e2e_inner_area "$2" 300 270)
    convert "$1" -crop "250x20+$((x + 130))+$((y + 200 + 20 * $3))" +repage -depth 8 ppm:-
}

# link_contrast SHOT INFO-WID N: the strongest contrast of link N (0 or 1) against the
# window's face beside it.
link_contrast() {
    local x y face
    read -r x y _ _ < <(e2e_inner_area "$2" 300 270)
    face=$(e2e_pixel "$1" $((x + 122)) $((y + 205 + 20 * $3)))
    # shellcheck disable=SC2086  # three numbers
    link_crop "$1" "$2" "$3" | "$PYTHON" "$PROBE" contrast $face
}

# check_links WHAT [--black]: both links of the information window read on its face, without
# and with the pointer on them; --black: they are drawn in pure black (a light face).
check_links() {
    e2e_activate "$WID"
    e2e_key ctrl+i
    local info shot ratio ix iy
    info=$(e2e_wait_window Informationen)
    read -r ix iy _ _ < <(e2e_inner_area "$info" 300 270)
    xdotool mousemove $((ix + 40)) $((iy + 40))
    sleep 0.3
    shot=$(e2e_screenshot "$1-info")
    for link in 0 1; do
        ratio=$(link_contrast "$shot" "$info" "$link")
        awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' ||
            e2e_fail "$1: link $link stands out from its window by $ratio:1 only (see $1-info.png)"
        e2e_log "ok: $1: link $link reads at $ratio:1"
        if [ "${2:-}" = --black ]; then
            [ "$(link_crop "$shot" "$info" "$link" | convert - -fill white +opaque black \
                -format '%[fx:mean < 1]' info:)" = 1 ] ||
                e2e_fail "$1: link $link has no pure black in it (see $1-info.png)"
        fi
    done
    xdotool mousemove $((ix + 150)) $((iy + 210))
    sleep 0.5
    shot=$(e2e_screenshot "$1-info-hovered")
    ratio=$(link_contrast "$shot" "$info" 0)
    awk -v r="$ratio" 'BEGIN { exit !(r >= 3) }' ||
        e2e_fail "$1: the link under the pointer stands out by $ratio:1 only (see $1-info-hovered.png)"
    e2e_log "ok: $1: the link under the pointer reads at $ratio:1"
    # "Schließen" (190,240 in the window, 100x20).
    xdotool mousemove $((ix + 240)) $((iy + 250)) click 1
    e2e_wait_gone Informationen
}

# check_matches WHAT: the search's colours are the program's own whatever the theme: matches
# pure white on pure blue, the rest on pure white.
check_matches() {
    local x y shot top bottom
    read -r x y _ _ < <(e2e_window_geometry "$WID")
    e2e_activate "$WID"
    e2e_click_search_field "$WID"
    e2e_type "CPU"
    # CPU and CPU-Cache match; "cpu" between them does not.
    shot=$(e2e_wait_for_bands "$1-searched" $((x + 430)) 2)
    read -r top bottom < <(e2e_blue_bands "$shot" $((x + 430)) | head -n1)
    e2e_expect_eq "$(e2e_pixel "$shot" $((x + 430)) $((bottom + (bottom - top) / 2 + 2)))" "255 255 255" \
        "$1: the background of the row that does not match"
    convert "$shot" -crop "90x1+$((x + 62))+$(((top + bottom) / 2))" +repage -depth 8 txt:- |
        awk -F'[ :,()]+' 'NR > 1 && $3 > 200 && $4 > 200 && $5 > 200 { found = 1 } END { exit !found }' ||
        e2e_fail "$1: the first match's text is not white (see $1-searched.png)"
    e2e_log "ok: $1: matches white on blue, the row between them on white"
}

# check_tooltip WHAT WANTED: the tray icon's tooltip (drawn by the program, the tray being a
# plain XEmbed one) has the background WANTED and text that reads on it.
check_tooltip() {
    local cx cy end id tip="" x y w h shot common ratio
    read -r cx cy < <(e2e_wait_tray_icon)
    xdotool mousemove "$cx" "$cy"
    end=$(e2e_deadline)
    while [ -z "$tip" ]; do
        for id in $(xdotool search --onlyvisible --class '^Tarvisto$' 2>/dev/null || true); do
            xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && tip=$id
        done
        e2e_before "$end" || e2e_fail "$1: no tooltip over the tray icon"
        sleep 0.1
    done
    sleep 0.3
    shot=$(e2e_screenshot "$1-tooltip")
    read -r x y w h < <(e2e_window_geometry "$tip")
    common=$(convert "$shot" -crop "${w}x$h+$x+$y" +repage -depth 8 txt:- |
        awk -F'[ :,()]+' 'NR > 1 { n[$3 " " $4 " " $5]++ } END { for (c in n) if (n[c] > best) { best = n[c]; top = c } print top }')
    e2e_expect_eq "$common" "$2" "$1: the tooltip's background"
    # shellcheck disable=SC2086  # three numbers
    ratio=$(convert "$shot" -crop "${w}x$h+$x+$y" +repage -depth 8 ppm:- | "$PYTHON" "$PROBE" contrast $common)
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' ||
        e2e_fail "$1: the tooltip's text stands out by $ratio:1 only (see $1-tooltip.png)"
    e2e_log "ok: $1: the tooltip's text reads at $ratio:1"
    xdotool mousemove 500 100
}

# Without a platform theme (no desktop named): Qt's own colours, no GTK in the process.
start plain
wait_face plain "$WID" "$QT_FACE" >/dev/null
gtk_loaded && e2e_fail "GTK is loaded without Qt's GTK theme"
e2e_log "ok: plain: no GTK in the process"
check_links plain --black
stop

# Qt's GTK theme: the window's face is GTK's.
face=$(gtk_colour window)
[ -n "$face" ] || e2e_fail "GTK gave no window colour"
[ "$face" = "$QT_FACE" ] && e2e_fail "GTK's window colour is Qt's own here: the case shows nothing"
start gtk QT_QPA_PLATFORMTHEME=gtk3
gtk_loaded || e2e_fail "Qt's GTK theme did not load GTK"
wait_face gtk "$WID" "$face" >/dev/null
check_links gtk --black
check_matches gtk
check_tooltip gtk "$(gtk_colour tooltip)"
stop

# A dark GTK theme: dark face, and everything still reads.
dark=$(gtk_colour window GTK_THEME=Adwaita:dark)
awk -v f="$dark" 'BEGIN { split(f, c); exit !(c[1] + c[2] + c[3] < 3 * 100) }' ||
    e2e_fail "GTK's dark Adwaita gave no dark window colour: '$dark'"
start dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
wait_face dark "$WID" "$dark" >/dev/null
check_links dark
check_matches dark
check_tooltip dark "$(gtk_colour tooltip GTK_THEME=Adwaita:dark)"
stop

# The user chose a style: Qt's colours stay, although GTK is there.
start style QT_QPA_PLATFORMTHEME=gtk3 QT_STYLE_OVERRIDE=fusion
gtk_loaded || e2e_fail "Qt's GTK theme did not load GTK"
wait_face style "$WID" "$QT_FACE" >/dev/null
stop
