# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop with no tray at all (no X11 tray host, no StatusNotifierItem watcher): the program
# still shows its window, searches, opens its menus and the information window, and Esc ends it
# with exit code 0. Once without any session bus and once with a bus that has no watcher.
source "$(dirname "$0")/common.sh"

e2e_begin desktop_no_tray
e2e_start_display

run_without_tray() { # WHAT
    e2e_prepare_workdir
    e2e_start_program
    local title wid
    title=$(main_title)
    wid=$(e2e_wait_window "$title")
    e2e_log "$1: window '$title' is shown"
    expect_search_highlights "$wid" "cpu"
    # The menu bar by keyboard: "Hilfe > Informationen" opens the information window.
    e2e_activate "$wid"
    e2e_key alt Right Right Down Return
    local info ix iy
    info=$(e2e_wait_window "Informationen")
    e2e_screenshot "info-$E2E_RUNS" >/dev/null
    # "Schließen" hands the keyboard back to the main window.
    read -r ix iy _ _ < <(e2e_inner_area "$info" 300 270)
    xdotool mousemove $((ix + 240)) $((iy + 250)) click 1
    info_closed() { ! window_visible Informationen; }
    e2e_wait_until "\"Schließen\" did not close the information window" info_closed
    e2e_log "ok: the menu bar opened the information window and it closed again"
    e2e_activate "$wid"
    e2e_key Escape
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "$1: exit code after Esc"
}

E2E_PROGRAM_ENV=(DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus")
run_without_tray "without a session bus"

E2E_PROGRAM_ENV=()
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || e2e_fail "no session bus (run under dbus-run-session)"
run_without_tray "on a session bus without a watcher"
