# SPDX-License-Identifier: GPL-3.0-or-later
# The information window by keyboard and its frame, in a real X server with openbox: it opens
# with the focus on "Schließen"; Tab goes to the homepage link, the e-mail link, then
# "Schließen", in the order of the control ids; the focused link shows a focus frame and keeps
# its text colour; Enter and Space on a link hand its address to the desktop as a click does,
# and Space on "Schließen" closes the window. openbox keeps minimise and close on every title bar
# it draws, so the window asks it for no frame at all (Motif hints: move as the only function, no
# decorations), draws its own title bar with its title and a one-pixel border, no buttons, and is
# moved by dragging that title bar; its size is fixed. Minimised all the same, it comes back when
# the main window is shown ("Anzeigen", here through the program's Show on the session bus).
source "$(dirname "$0")/harness.sh"

cache_value() { # NAME
    sed -n "s/^$1:[A-Z]*=//p" CMakeCache.txt 2>/dev/null | head -n1
}
homepage=${TARVISTO_HOMEPAGE_ADDRESS:-$(cache_value TARVISTO_HOMEPAGE_ADDRESS)}
report=${TARVISTO_REPORT_ADDRESS:-$(cache_value TARVISTO_REPORT_ADDRESS)}

e2e_begin info_keyboard_frame
[ -n "$homepage" ] && [ -n "$report" ] || e2e_fail "the build's addresses are unknown"
e2e_start_display
e2e_start_session_bus
e2e_install_url_recorder
e2e_prepare_workdir
main_title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"

# focus_pixels SHOT X Y: pixels around a link's text (x 130..380, the row of the link at Y in the
# window) that are neither the window's face, nor black text, nor antialiased grey: the frame.
focus_pixels() {
    convert "$1" -crop "250x20+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
        awk '($3 > $1 + 20 || $3 > $2 + 20) { n++ } END { print n + 0 }'
}

e2e_start_program
main=$(e2e_wait_window "$main_title")
e2e_activate "$main"
e2e_key ctrl+i
info=$(e2e_wait_window "Informationen")
e2e_activate "$info"
read -r ix iy _ _ < <(e2e_inner_area "$info" 300 270)

# --- The frame it asks for and the one it draws ------------------------------------------------
e2e_expect_eq "$(xprop -id "$info" _MOTIF_WM_HINTS | sed 's/.*= //')" "0x3, 0x4, 0x0, 0x0, 0x0" \
    "Motif hints of the information window (functions: move; decorations: none)"
read -r ox oy ow oh < <(e2e_window_geometry "$info")
bar=$((iy - oy - 1))
{ [ "$bar" -ge 16 ] && [ "$bar" -le 40 ]; } || e2e_fail "the information window draws no title bar ($bar pixels)"
hints=$(xprop -id "$info" WM_NORMAL_HINTS)
echo "$hints" | grep -q "program specified minimum size: $ow by $oh" &&
    echo "$hints" | grep -q "program specified maximum size: $ow by $oh" ||
    e2e_fail "the information window's size is not fixed: $hints"
e2e_log "ok: the information window's size is fixed at 300 x 270 inside its own $bar-pixel title bar and border"
shot=$(e2e_screenshot frame)
# The title, dark on the bar, in its middle third; nothing dark in the bar's last 80 pixels,
# where the buttons would be.
dark_pixels() { # X Y W H
    convert "$shot" -crop "${3}x${4}+$1+$2" +repage -colorspace Gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info:
}
title=$(dark_pixels $((ox + 100)) $((oy + 2)) 100 $((bar - 4)))
buttons=$(dark_pixels $((ox + ow - 82)) $((oy + 2)) 80 $((bar - 4)))
[ "$title" -gt 30 ] || e2e_fail "the information window's title bar shows no title ($title dark pixels, see frame.png)"
e2e_expect_eq "$buttons" 0 "dark pixels at the right end of the title bar, where buttons would be"
e2e_log "ok: its title bar shows the title ($title dark pixels) and no buttons"
# Dragged by its title bar, it follows the pointer (the window manager moves it).
xdotool mousemove $((ox + 40)) $((oy + bar / 2)) mousedown 1 sleep 0.1 mousemove $((ox + 50)) $((oy + bar / 2 + 10)) \
    sleep 0.1 mousemove $((ox + 90)) $((oy + bar / 2 + 50)) sleep 0.2 mouseup 1
moved() { [ "$(e2e_window_geometry "$info" | cut -d' ' -f1)" -gt "$((ox + 20))" ]; }
e2e_wait_until "dragging the title bar did not move the information window" moved
read -r nx ny _ _ < <(e2e_window_geometry "$info")
e2e_log "ok: dragging its title bar moved it from $ox,$oy to $nx,$ny"
read -r ix iy _ _ < <(e2e_inner_area "$info" 300 270)

# --- Links by keyboard -------------------------------------------------------------------------
shot=$(e2e_screenshot focus-none)
e2e_expect_eq "$(focus_pixels "$shot" $((ix + 128)) $((iy + 199)))" 0 "frame pixels at the homepage link before Tab"
e2e_key Tab
sleep 0.3
shot=$(e2e_screenshot focus-homepage)
frame=$(focus_pixels "$shot" $((ix + 128)) $((iy + 199)))
[ "$frame" -gt 20 ] || e2e_fail "the focused homepage link shows no focus frame ($frame pixels)"
e2e_expect_eq "$(focus_pixels "$shot" $((ix + 128)) $((iy + 219)))" 0 "frame pixels at the e-mail link"
e2e_log "ok: the focused homepage link shows a focus frame ($frame pixels)"
e2e_key Return
e2e_expect_eq "$(e2e_opened_urls 1 | sed -n 1p)" "$homepage" "address opened by Enter on the homepage link"
e2e_key Tab
sleep 0.3
shot=$(e2e_screenshot focus-mail)
[ "$(focus_pixels "$shot" $((ix + 128)) $((iy + 219)))" -gt 20 ] || e2e_fail "the focused e-mail link shows no focus frame"
e2e_key space
e2e_expect_eq "$(e2e_opened_urls 2 | sed -n 2p)" "mailto:$report" "address opened by Space on the e-mail link"
e2e_key KP_Enter
e2e_expect_eq "$(e2e_opened_urls 3 | sed -n 3p)" "mailto:$report" "address opened by the keypad's Enter on the e-mail link"
e2e_expect_eq "$(e2e_wait_window "Informationen")" "$info" "information window after the links"

# --- Minimised anyway, it comes back with the main window -----------------------------------
xdotool windowminimize "$info"
iconic() { xprop -id "$info" WM_STATE | grep -q "window state: Iconic"; }
normal() { xprop -id "$info" WM_STATE | grep -q "window state: Normal"; }
e2e_wait_until "the window manager did not minimise the information window" iconic
timeout "$E2E_TIMEOUT" gdbus call --session --dest example.tarvisto.Tarvisto \
    --object-path /example/tarvisto/Tarvisto --method example.tarvisto.Tarvisto1.Show "" >/dev/null
e2e_wait_until "showing the main window did not bring the information window back" normal
# And it is drawn again: the face of the window where "Sprache:" stands.
drawn() {
    local shot
    shot=$(e2e_screenshot back)
    [ "$(e2e_pixel "$shot" $((ix + 5)) $((iy + 125)))" = "239 239 239" ]
}
e2e_wait_until "the information window came back undrawn (see back.png)" drawn
e2e_log "ok: showing the main window brings the minimised information window back"

# Tab from the e-mail link reaches "Schließen"; Space closes the window.
e2e_activate "$info"
e2e_key Tab space
e2e_wait_gone "Informationen"
e2e_log "ok: Tab then Space on \"Schließen\" closes the window"
e2e_activate "$main"
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"
