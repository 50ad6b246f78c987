# SPDX-License-Identifier: GPL-3.0-or-later
# "Verstecken" and showing again keep the main window where it was and as it was, in a real X
# server with openbox: ten rounds of hiding and showing leave its frame exactly in place, also
# after the user has moved it; a window minimised before it was hidden comes back minimised.
# The window is hidden and shown through the tray menu as a StatusNotifierItem panel sends it
# (the menu protocol on the test's own session bus).
source "$(dirname "$0")/harness.sh"

e2e_begin hide_show_place
e2e_require_stage
for tool in status-notifier-watcher gdbus; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps installs it)"
done
e2e_start_display
e2e_start_session_bus

bus_call() { # DEST PATH METHOD ARGS...
    local dest=$1 path=$2 method=$3
    shift 3
    timeout "$E2E_TIMEOUT" gdbus call --session --dest "$dest" --object-path "$path" --method "$method" -- "$@"
}
watcher=org.kde.StatusNotifierWatcher
status-notifier-watcher </dev/null >"$E2E_ARTIFACTS/watcher.log" 2>&1 &
e2e_track_pid $!
watcher_up() { bus_call "$watcher" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "$watcher" IsStatusNotifierHostRegistered >/dev/null 2>&1; }
e2e_wait_until "the watcher did not come up" watcher_up
bus_call "$watcher" /StatusNotifierWatcher "$watcher.RegisterStatusNotifierHost" "org.kde.StatusNotifierHost-$$" >/dev/null

e2e_prepare_workdir
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
e2e_start_program
wid=$(e2e_wait_window "$title")
item=""
has_item() {
    item=$(bus_call "$watcher" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "$watcher" \
        RegisteredStatusNotifierItems | grep -o "'[^']*'" | tr -d "'" | head -n1)
    [ -n "$item" ]
}
e2e_wait_until "the tray icon did not register" has_item
entry() { # LABEL: the menu protocol's id of the entry
    bus_call "$item" /MenuBar com.canonical.dbusmenu.GetLayout 0 -1 '[]' |
        grep -o "([0-9]*, {[^}]*'label': <'$1'>" | grep -o '^([0-9]*' | tr -d '('
}
hide_id=$(entry Verstecken)
show_id=$(entry Anzeigen)
choose() { bus_call "$item" /MenuBar com.canonical.dbusmenu.Event "$1" clicked '<int32 0>' 0 >/dev/null; }

hex() { printf '0x%x' "$1"; }
listed() { xprop -root _NET_CLIENT_LIST | grep -qw "$(hex "$wid")"; }
unlisted() { ! listed; }
# frame: "X Y" of the window's frame on the screen (the inner area less the frame extents).
frame() {
    local x y l t
    read -r x y _ _ < <(e2e_window_geometry "$wid")
    read -r l _ t _ < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
    echo "$((x - l)) $((y - t))"
}
state() { xprop -id "$wid" WM_STATE | sed -n 's/.*window state: *//p'; }

hide_and_show() {
    choose "$hide_id"
    e2e_wait_until "\"Verstecken\" did not hide the window" unlisted
    choose "$show_id"
    e2e_wait_until "\"Anzeigen\" did not show the window" listed
}

# ten_rounds WHAT: hides and shows the window ten times; its frame stays where it was.
ten_rounds() {
    local before after round
    before=$(frame)
    for round in $(seq 10); do
        hide_and_show
        # The window manager places it on the map: wait until it stands somewhere.
        e2e_wait_until "the window has no frame after round $round" test -n "$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -F '=')"
        after=$(frame)
        [ "$after" = "$before" ] || e2e_fail "$1: round $round moved the frame from $before to $after"
    done
    e2e_log "ok: $1: the frame stayed at $before through ten rounds"
}

sleep 0.5
ten_rounds "where it opened"
e2e_screenshot after-ten-rounds >/dev/null

# Moved by the user, it stays at its new place.
moved() { [ "$(frame)" != "$before_move" ]; }
before_move=$(frame)
xdotool windowmove "$wid" 80 60
e2e_wait_until "the window did not move" moved
sleep 0.3
ten_rounds "after the user moved it"

# Minimised, hidden, shown: minimised.
xdotool windowminimize "$wid"
iconic() { [ "$(state)" = Iconic ]; }
e2e_wait_until "the window did not minimise" iconic
choose "$hide_id"
e2e_wait_until "\"Verstecken\" did not hide the minimised window" unlisted
choose "$show_id"
e2e_wait_until "\"Anzeigen\" did not show the window" listed
sleep 0.5
e2e_expect_eq "$(state)" Iconic "state of a window minimised before it was hidden, shown again"
e2e_screenshot minimised-back >/dev/null

e2e_activate "$wid"
normal() { [ "$(state)" = Normal ]; }
e2e_wait_until "the minimised window did not come back when activated" normal
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"
