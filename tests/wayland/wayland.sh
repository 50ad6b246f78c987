#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The staged program as a native Wayland client (QT_QPA_PLATFORM=wayland) of weston.
#
# Headless back end: the program starts, its window with the list and the status bar is drawn
# on the compositor's output, its inner area is 500 x 290, and the compositor, not the program,
# has placed it. That back end has no input devices at all (no seat, so no keyboard focus
# either), and weston offers no protocol through which a client could inject keys, so
# the program cannot be driven there and the run is ended from outside.
#
# x11 back end: the same weston as a window of a private X server, whose keyboard weston turns
# into Wayland key events: typing a search highlights the matching rows, Ctrl+I opens the
# information window, Esc does nothing while it is active, "Schließen" (it has the focus: Space)
# closes it, and Esc in the main window (clicked into, see below) ends the program with exit
# code 0.
source "${TARVISTO_SOURCE:?the source folder}/tests/wayland/weston.sh"

face_pixels() { # SHOT X Y X2 Y2: pixels of the toolkit's window face colour in the area
    convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -fill black +opaque "rgb(239,239,239)" \
        -fill white -opaque "rgb(239,239,239)" -format "%[fx:round(mean*w*h)]" info:
}

# wait_drawn NAME MINIMUM X Y X2 Y2: takes screenshots NAME.png until the area holds at least
# MINIMUM face pixels (the window has been drawn there), or fails at the deadline; prints the
# last screenshot's path.
wait_drawn() {
    local name=$1 minimum=$2 end shot faces
    shift 2
    end=$(e2e_deadline)
    while :; do
        shot=$(wl_screenshot "$name")
        faces=$(face_pixels "$shot" "$@")
        [ "$faces" -ge "$minimum" ] && break
        e2e_before "$end" || e2e_fail "$name: the window is not drawn ($faces face pixels, see $name.png)"
        sleep 0.2
    done
    echo "$shot"
}

e2e_begin wayland
e2e_require_stage
command -v weston-screenshooter >/dev/null || e2e_fail "'weston-screenshooter' is missing (weston)"
e2e_start_display --screen 1280x1024x24

# Rows: 0 CPU, 1 cpu, 2 CPU-Cache, 3 Cpu, 4 GPU.
catalogue=(CPU "Hauptprozessor" cpu "klein geschrieben" CPU-Cache "Zwischenspeicher"
    Cpu "gemischt" GPU "Grafikprozessor")
title=""

# --- headless: start and draw ------------------------------------------------------------------
wl_start_weston headless-backend.so --width=1024 --height=768
e2e_prepare_workdir
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" "${catalogue[@]}"
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
e2e_start_program
read -r x y x2 y2 < <(wl_wait_window "$title")
e2e_expect_eq "$((x2 - x))x$((y2 - y))" "500x290" "headless: inner size of the main window"
wait_drawn headless-started 40000 "$x" "$y" "$x2" "$y2" >/dev/null
e2e_log "ok: headless: the window is drawn at $x,$y"
e2e_stop_pid "$E2E_PID"
E2E_PID=""
wl_stop_weston

# --- x11 back end: keys ------------------------------------------------------------------------
wl_start_weston x11-backend.so --width=1024 --height=768
compositor=$(e2e_wait_window "Weston Compositor - screen0" "$E2E_TIMEOUT" --any-pid)
e2e_prepare_workdir
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" "${catalogue[@]}"
e2e_start_program
read -r x y x2 y2 < <(wl_wait_window "$title")
e2e_activate "$compositor"
column=$((x + 430)) # inside cell 1 of the list
shot=$(wait_drawn before-search 40000 "$x" "$y" "$x2" "$y2")
e2e_expect_eq "$(e2e_blue_bands "$shot" "$column" | wc -l)" 0 "highlighted rows before typing"

e2e_key Tab # no control has the focus at start-up
e2e_type "cpu"
end=$(e2e_deadline)
while :; do
    shot=$(wl_screenshot searched)
    bands=$(e2e_blue_bands "$shot" "$column" | awk -v top="$y" '{ print $1 - top, $2 - top }' | tr '\n' ';')
    [ "$(echo "$bands" | tr ';' '\n' | grep -c .)" = 2 ] && break
    e2e_before "$end" || e2e_fail "typing 'cpu' did not highlight rows 0 and 2 (bands: $bands)"
    sleep 0.2
done
read -r top0 bottom0 top2 bottom2 < <(echo "$bands" | tr ';' ' ')
row=$((bottom0 - top0 + 1))
e2e_expect_eq "$((bottom2 - top2 + 1))" "$row" "height of the second highlighted row"
gap=$((top2 - bottom0 - 1))
{ [ "$gap" -ge $((row - 2)) ] && [ "$gap" -le $((row + 2)) ]; } ||
    e2e_fail "one unhighlighted row should lie between the matches (gap $gap, row $row)"
e2e_log "ok: 'cpu' highlights rows 0 and 2 ($bands)"

e2e_key ctrl+i
read -r ix iy ix2 iy2 < <(wl_wait_window "Informationen")
# The toolkit's own frame here would have minimise, maximise and close buttons: the window
# draws its own title bar and a one-pixel border around its 300 x 270 instead.
e2e_expect_eq "$((ix2 - ix))" 302 "width of the information window with its own border"
bar=$((iy2 - iy - 270 - 2))
{ [ "$bar" -ge 16 ] && [ "$bar" -le 40 ]; } || e2e_fail "the information window has no title bar of its own ($((iy2 - iy)) high)"
e2e_log "ok: the information window draws its own title bar ($bar pixels) and border"
wait_drawn info-open 20000 "$ix" "$iy" "$ix2" "$iy2" >/dev/null
# Where the toolkit's frame has its three buttons, the title bar shows only its own face: no
# pixel there is darker than the title's background.
shot=$(wl_screenshot info-title)
dark=$(convert "$shot" -crop "80x$((bar - 4))+$((ix2 - 82))+$((iy + 2))" +repage -colorspace Gray \
    -threshold 60% -negate -format "%[fx:round(mean*w*h)]" info:)
e2e_expect_eq "$dark" 0 "dark pixels where the toolkit's frame draws minimise, maximise and close"
e2e_key Escape
# Nothing may happen, so there is no condition to wait for: the program gets a second to react
# wrongly.
sleep 1
e2e_alive "$E2E_PID" || e2e_fail "Esc in the information window ended the program"
wl_window_shown "Informationen" || e2e_fail "Esc closed the information window"
# The window opens with the focus on "Schließen" (the links come before it in the Tab order);
# Space presses it.
e2e_key space
e2e_wait_until "\"Schließen\" did not close the information window" wl_window_gone "Informationen"
e2e_log "ok: \"Schließen\" closed the information window"
wl_screenshot info-closed >/dev/null

# weston hands the keyboard to no window when the information window goes, and a Wayland client
# cannot take it: the user picks the main window again (weston's window switcher, Super+Tab).
# Until the switch has taken effect Esc reaches no window, so both are given again while the
# program runs.
end=$(e2e_deadline)
while e2e_alive "$E2E_PID"; do
    e2e_before "$end" || e2e_fail "Super+Tab, then Esc did not end the program"
    e2e_key super+Tab
    wl_screenshot switched >/dev/null
    e2e_key Escape
    pressed=$(e2e_deadline 2)
    while e2e_alive "$E2E_PID" && e2e_before "$pressed"; do sleep 0.05; done
done
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"
