# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon and the restart in a real X server with a tray host: the icon is there with its
# tooltip; a right click opens "Anzeigen", "Verstecken" and "Beenden" at the pointer and each
# works when chosen; a click elsewhere closes the menu with no effect; a left click brings the
# hidden window back maximised, minimised or normal as it was; "Neu starten" ends the program
# with exit code 0 and a new instance comes up in its place with one tray icon; without the
# companion the program still ends with exit code 0 and nothing comes up.
source "$(dirname "$0")/harness.sh"

e2e_begin tray
e2e_require_stage
[ -x "$TARVISTO_STAGE/Start" ] || e2e_fail "no companion staged beside the program (build the target Start)"
e2e_start_display

# The tray host in the top left corner, so that the popup has room to open right and below the
# pointer exactly where it was asked to.
e2e_start_tray top left

hex() { printf '0x%x' "$1"; }

# visible_of_type TYPE: visible windows of the program whose _NET_WM_WINDOW_TYPE is TYPE.
visible_of_type() {
    local id
    for id in $(xdotool search --onlyvisible --class '^Tarvisto$' 2>/dev/null || true); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" &&
            echo "$id"
    done
    return 0
}

# visible_menus: the program's open menus: visible windows of its own that the window manager
# does not manage (override-redirect), other than a tooltip or the tray icon.
visible_menus() {
    local id icons
    icons=$(e2e_tray_icons)
    for id in $(xdotool search --onlyvisible --class '^Tarvisto$' 2>/dev/null || true); do
        xwininfo -stats -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes" || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
        echo "$icons" | grep -qx "$(hex "$id")" && continue
        echo "$id"
    done
    return 0
}

wait_popup() {
    local end popup
    end=$(e2e_deadline)
    while popup=$(visible_menus | head -n1) && [ -z "$popup" ]; do
        e2e_before "$end" || e2e_fail "the tray menu did not open"
        sleep 0.05
    done
    echo "$popup"
}

no_popup() { [ -z "$(visible_menus)" ]; }
wait_no_popup() { e2e_wait_until "the menu stayed open" no_popup; }

# state WID: "hidden" (off the screen and the taskbar), else "maximised", "minimised" or
# "normal" as the window manager has it.
state() {
    if ! xprop -root _NET_CLIENT_LIST | grep -qw "$(hex "$1")"; then
        echo hidden
        return
    fi
    local s
    s=$(xprop -id "$1" _NET_WM_STATE)
    if echo "$s" | grep -q _NET_WM_STATE_HIDDEN; then
        echo minimised
    elif echo "$s" | grep -q _NET_WM_STATE_MAXIMIZED_VERT; then
        echo maximised
    else
        echo normal
    fi
}

wait_state() { # WID STATE
    local end
    end=$(e2e_deadline)
    while [ "$(state "$1")" != "$2" ]; do
        e2e_before "$end" || e2e_fail "window state is '$(state "$1")', not '$2'"
        sleep 0.05
    done
    e2e_log "ok: the main window is $2"
}

# open_tray_menu: right click on the icon; the menu's top left corner is one pixel left of and
# above the pointer. Prints the menu's "X Y WIDTH HEIGHT".
open_tray_menu() {
    local cx cy popup geometry
    read -r cx cy < <(e2e_wait_tray_icon)
    xdotool mousemove "$cx" "$cy" click 3
    popup=$(wait_popup)
    geometry=$(e2e_window_geometry "$popup")
    e2e_expect_eq "$(echo "$geometry" | awk '{ print $1, $2 }')" "$((cx - 1)) $((cy - 1))" \
        "top left corner of the tray menu"
    echo "$geometry"
}

# click_item "X Y WIDTH HEIGHT" ITEM COUNT BUTTON: clicks item ITEM of a menu of COUNT items.
click_item() {
    local x y w h
    read -r x y w h <<<"$1"
    xdotool mousemove "$((x + w / 2))" "$((y + h * (2 * $2 - 1) / (2 * $3)))" click "$4"
    wait_no_popup
}

# choose ITEM BUTTON: opens the tray menu and clicks its item 1, 2 or 3 with the button.
choose() { click_item "$(open_tray_menu)" "$1" 3 "$2"; }

# open_extra_menu WID: opens "Programm" with a click, walks to "Extra" with the arrow key and
# prints the geometry of its drop-down list.
open_extra_menu() {
    local wx wy ww programm extra end
    e2e_activate "$1"
    read -r wx wy ww _ < <(e2e_window_geometry "$1")
    xdotool mousemove "$((wx + 20))" "$((wy + 10))" click 1
    programm=$(wait_popup)
    e2e_key Right
    end=$(e2e_deadline)
    while extra=$(wait_popup) && [ "$extra" = "$programm" ]; do
        e2e_before "$end" || e2e_fail "\"Extra\" did not open"
        sleep 0.05
    done
    e2e_window_geometry "$extra"
}

# --- The tray icon, its tooltip and its menu ------------------------------------------------
e2e_prepare_workdir
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
e2e_start_program
wid=$(e2e_wait_window "$title")
read -r cx cy < <(e2e_wait_tray_icon)
e2e_log "ok: one tray icon at $cx $cy"

# The toolkit shows the tooltip once the pointer has rested on the icon for a while, and every
# move starts that wait anew: the pointer comes again (should the first hover have gone to a
# window not yet in its place) only after resting well beyond it.
xdotool mousemove "$cx" "$cy"
end=$(e2e_deadline)
rehover=$(e2e_deadline 3)
while tip=$(visible_of_type TOOLTIP | head -n1) && [ -z "$tip" ]; do
    e2e_before "$end" || e2e_fail "no tooltip over the tray icon"
    if ! e2e_before "$rehover"; then
        xdotool mousemove "$((cx + 1))" "$cy" mousemove "$cx" "$cy"
        rehover=$(e2e_deadline 3)
    fi
    sleep 0.1
done
e2e_log "ok: the tray icon shows a tooltip"
e2e_screenshot tooltip >/dev/null

read -r _ < <(open_tray_menu)
e2e_screenshot tray-menu >/dev/null
# A click elsewhere closes the menu and changes nothing.
xdotool mousemove 700 500 click 1
wait_no_popup
sleep 0.3
e2e_alive "$E2E_PID" || e2e_fail "the program ended after the menu was closed"
e2e_expect_eq "$(state "$wid")" normal "state after closing the menu without a choice"

# "Verstecken" with the right button (either button chooses), then back by a left click.
choose 2 3
wait_state "$wid" hidden
e2e_screenshot hidden >/dev/null
xdotool mousemove "$cx" "$cy" click 1
wait_state "$wid" normal

# "Anzeigen" brings it back as well.
choose 2 1
wait_state "$wid" hidden
choose 1 1
wait_state "$wid" normal

# Maximised: a double click on the title bar (openbox) maximises it.
read -r wx wy ww _ < <(e2e_window_geometry "$wid")
xdotool mousemove "$((wx + ww / 2))" "$((wy - 8))" click --repeat 2 --delay 80 1
wait_state "$wid" maximised
choose 2 1
wait_state "$wid" hidden
xdotool mousemove "$cx" "$cy" click 1
wait_state "$wid" maximised
e2e_screenshot shown-maximised >/dev/null
xdotool mousemove 500 10 click --repeat 2 --delay 80 1
wait_state "$wid" normal

# Minimised from maximised: it comes back minimised (the maximised flag that stays beside the
# minimised one does not count).
xdotool mousemove "$((wx + ww / 2))" "$((wy - 8))" click --repeat 2 --delay 80 1
wait_state "$wid" maximised
xdotool windowminimize "$wid"
wait_state "$wid" minimised
choose 2 1
wait_state "$wid" hidden
xdotool mousemove "$cx" "$cy" click 1
wait_state "$wid" minimised
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
wait_state "$wid" maximised
sleep 0.5 # a double click right after the restore is not taken as one
xdotool mousemove 500 10 click --repeat 2 --delay 80 1
wait_state "$wid" normal

# Minimised.
xdotool windowminimize "$wid"
wait_state "$wid" minimised
choose 2 1
wait_state "$wid" hidden
xdotool mousemove "$cx" "$cy" click 1
wait_state "$wid" minimised
choose 1 1
wait_state "$wid" minimised

# A double click shows it too and adds nothing.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
wait_state "$wid" normal
choose 2 1
wait_state "$wid" hidden
xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 80 1
wait_state "$wid" normal

choose 3 1
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after \"Beenden\" in the tray menu"
[ -z "$(e2e_tray_icons)" ] || e2e_fail "a tray icon stayed behind"

# --- "Neu starten" --------------------------------------------------------------------------
e2e_prepare_workdir
e2e_start_program
wid=$(e2e_wait_window "$title")
e2e_wait_tray_icon >/dev/null
old=$E2E_PID
# Esc closes an open drop-down list or context menu and nothing else.
e2e_activate "$wid"
read -r wx wy _ _ < <(e2e_window_geometry "$wid")
xdotool mousemove "$((wx + 20))" "$((wy + 10))" click 1
wait_popup >/dev/null
e2e_screenshot programm-menu >/dev/null
e2e_key Escape
wait_no_popup
xdotool mousemove "$((wx + 160))" "$((wy + 78))" click 3
wait_popup >/dev/null
e2e_screenshot field-context-menu >/dev/null
e2e_key Escape
wait_no_popup
sleep 0.3
e2e_alive "$E2E_PID" || e2e_fail "Esc in an open menu ended the program"
e2e_log "ok: Esc in an open menu closed only the menu"

extra=$(open_extra_menu "$wid")
e2e_screenshot extra-menu >/dev/null
click_item "$extra" 1 2 1
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after \"Neu starten\""

e2e_wait_new_instance "$title" "$old"
new=$E2E_NEW_PID
e2e_log "ok: a new instance $new replaced $old"
e2e_expect_eq "$(readlink "/proc/$new/cwd")" "$E2E_WORK" "working directory of the new instance"
e2e_expect_eq "$(readlink "/proc/$new/exe")" "$E2E_WORK/Tarvisto" "program of the new instance"
e2e_wait_tray_icon >/dev/null
e2e_expect_eq "$(e2e_tray_icons | grep -c .)" 1 "number of tray icons after the restart"
e2e_screenshot restarted >/dev/null

# Esc ends it, with the focus in the search field.
e2e_activate "$E2E_NEW_WID"
e2e_click_search_field "$E2E_NEW_WID"
e2e_type "ABC"
e2e_key Escape
ended() { ! e2e_alive "$1"; }
e2e_wait_until "Esc did not end the new instance" ended "$new"
e2e_log "ok: Esc ended the new instance"

# --- "Neu starten" without the companion ----------------------------------------------------
e2e_prepare_workdir --without Start
e2e_start_program
wid=$(e2e_wait_window "$title")
click_item "$(open_extra_menu "$wid")" 1 2 1
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after \"Neu starten\" without the companion"
sleep 1
e2e_expect_eq "$(e2e_stray_pids | tr '\n' ' ')" "" "processes left in the test's folders"

# --- Without the tray picture there is no tray icon; the window still works -------------------
e2e_prepare_workdir --without "Symbole/Tarvisto-16.ico"
e2e_start_program
wid=$(e2e_wait_window "$title")
sleep 1
e2e_expect_eq "$(e2e_tray_icons | grep -c .)" 0 "number of tray icons without Symbole/Tarvisto-16.ico"
e2e_activate "$wid"
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"
