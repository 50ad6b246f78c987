# SPDX-License-Identifier: GPL-3.0-or-later
# One program per user session, through the test's own session bus: a second start shows the
# running program's window as "Anzeigen" does (also when it was hidden in the tray: it comes
# back and is the active window) and ends with exit code 0 without a window of its own; Show
# with a text puts the text into the search field as if typed (outside input: control
# characters and what Windows-1252 cannot hold are dropped); two starts at the same moment
# leave one program; "Neu starten" gives exactly one new program, which holds the name in turn.
# Without a session bus two starts give two programs, as before.
source "$(dirname "$0")/harness.sh"

e2e_begin one_program
e2e_require_stage
for tool in status-notifier-watcher gdbus; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps installs it)"
done
e2e_start_display
e2e_start_session_bus

bus_name=example.tarvisto.Tarvisto
bus_call() { # DEST PATH METHOD ARGS...
    local dest=$1 path=$2 method=$3
    shift 3
    timeout "$E2E_TIMEOUT" gdbus call --session --dest "$dest" --object-path "$path" --method "$method" -- "$@"
}
name_owner_pid() {
    bus_call org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID "$bus_name" 2>/dev/null |
        sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}

# A panel's tray, so that the window can be hidden the way a user hides it.
watcher=org.kde.StatusNotifierWatcher
status-notifier-watcher </dev/null >"$E2E_ARTIFACTS/watcher.log" 2>&1 &
e2e_track_pid $!
watcher_up() { bus_call "$watcher" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "$watcher" IsStatusNotifierHostRegistered >/dev/null 2>&1; }
e2e_wait_until "the watcher did not come up" watcher_up
bus_call "$watcher" /StatusNotifierWatcher "$watcher.RegisterStatusNotifierHost" "org.kde.StatusNotifierHost-$$" >/dev/null
# hide: "Verstecken" from the program's tray menu, as the panel sends it.
hide() {
    local item id
    item=$(bus_call "$watcher" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "$watcher" \
        RegisteredStatusNotifierItems | grep -o "'[^']*'" | tr -d "'" | head -n1)
    [ -n "$item" ] || e2e_fail "the program has no tray item"
    id=$(bus_call "$item" /MenuBar com.canonical.dbusmenu.GetLayout 0 -1 '[]' |
        grep -o "([0-9]*, {[^}]*'label': <'Verstecken'>" | grep -o '^([0-9]*' | tr -d '(')
    [ -n "$id" ] || e2e_fail "no \"Verstecken\" in the tray menu"
    bus_call "$item" /MenuBar com.canonical.dbusmenu.Event "$id" clicked '<int32 0>' 0 >/dev/null
}

hex() { printf '0x%x' "$1"; }
listed() { xprop -root _NET_CLIENT_LIST | grep -qw "$(hex "$1")"; }
unlisted() { ! listed "$1"; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*'; }
is_active() { [ "$(active_window)" = "$(hex "$1")" ]; }
titled() { e2e_windows_named "$title" --any-pid | wc -l; }

# start_again [NAME=VALUE...]: another start of the program from the same folder, as a launcher
# makes it; waits for it to end (it must) and prints its exit code. Fails when it showed a window.
start_again() {
    local pid rc=0 end
    (
        cd "$E2E_WORK"
        exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_TMP/runtime" "$@" ./Tarvisto
    ) </dev/null >>"$E2E_ARTIFACTS/second-starts.log" 2>&1 &
    pid=$!
    end=$(e2e_deadline)
    while e2e_alive "$pid"; do
        [ -z "$(xdotool search --all --pid "$pid" --name '' 2>/dev/null)" ] ||
            e2e_fail "the second start $pid opened a window"
        e2e_before "$end" || e2e_fail "the second start $pid did not end"
        sleep 0.02
    done
    wait "$pid" || rc=$?
    echo "$rc"
}

e2e_prepare_workdir
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" \
    ABC Alphabet CPU Hauptprozessor CPU-Cache "Zwischenspeicher des Prozessors" GPU Grafikprozessor
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
e2e_start_program
first=$E2E_PID
wid=$(e2e_wait_window "$title")
owned() { [ "$(name_owner_pid)" = "$first" ]; }
e2e_wait_until "the program did not take its name on the session bus" owned
e2e_log "ok: the program owns $bus_name"

# --- A second start while the window is shown --------------------------------------------------
e2e_expect_eq "$(start_again)" 0 "exit code of a second start"
e2e_expect_eq "$(titled)" 1 "windows after a second start"
e2e_alive "$first" || e2e_fail "the first program ended"

# --- ... and while it is hidden in the tray ----------------------------------------------------
hide
e2e_wait_until "\"Verstecken\" did not hide the window" unlisted "$wid"
e2e_expect_eq "$(start_again)" 0 "exit code of a second start while hidden"
e2e_wait_until "the second start did not bring the window back" listed "$wid"
e2e_wait_until "the shown window is not the active one" is_active "$wid"
e2e_log "ok: the hidden window came back as the active window"
e2e_expect_eq "$(titled)" 1 "windows after a second start while hidden"
e2e_screenshot shown-by-second-start >/dev/null

# --- Show with a text: into the search field as if typed ---------------------------------------
read -r wx _ _ _ < <(e2e_window_geometry "$wid")
hide
e2e_wait_until "\"Verstecken\" did not hide the window" unlisted "$wid"
# Controls, a tab, a character beyond the code page: all dropped; the search runs on "cpu".
bus_call "$bus_name" /example/tarvisto/Tarvisto example.tarvisto.Tarvisto1.Show $'c\tp\u0007u\U0001F600' >/dev/null
e2e_wait_until "Show with a text did not bring the window back" listed "$wid"
e2e_wait_for_bands show-text "$((wx + 430))" 2 >/dev/null
e2e_log "ok: Show(text) searched for the cleaned text"
# A text longer than the field takes from outside is cut, and the program goes on.
bus_call "$bus_name" /example/tarvisto/Tarvisto example.tarvisto.Tarvisto1.Show "$(printf 'G%.0s' $(seq 5000))" >/dev/null
e2e_wait_for_bands long-text "$((wx + 430))" 0 >/dev/null
e2e_alive "$first" || e2e_fail "a long text ended the program"

# --- Two starts at the same moment leave one -------------------------------------------------
e2e_activate "$wid"
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"
starts=()
for _ in 1 2 3; do
    (
        cd "$E2E_WORK"
        exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_TMP/runtime" ./Tarvisto
    ) </dev/null >>"$E2E_ARTIFACTS/same-moment.log" 2>&1 &
    starts+=($!)
done
for pid in "${starts[@]}"; do e2e_track_pid "$pid"; done
e2e_wait_window "$title" "$E2E_TIMEOUT" --any-pid >/dev/null
settled() {
    local alive=0 pid
    for pid in "${starts[@]}"; do e2e_alive "$pid" && alive=$((alive + 1)); done
    [ "$alive" = 1 ]
}
e2e_wait_until "three starts at the same moment did not settle on one program" settled
for pid in "${starts[@]}"; do
    if e2e_alive "$pid"; then
        E2E_PID=$pid
    else
        rc=0
        wait "$pid" || rc=$?
        e2e_expect_eq "$rc" 0 "exit code of a start that found the program running"
    fi
done
e2e_expect_eq "$(titled)" 1 "windows after three starts at the same moment"
e2e_expect_eq "$(name_owner_pid)" "$E2E_PID" "owner of the name after three starts"

# --- "Neu starten" gives exactly one new program ------------------------------------------------
old=$E2E_PID
wid=$(e2e_wait_window "$title")
e2e_activate "$wid"
read -r wx wy _ _ < <(e2e_window_geometry "$wid")
xdotool mousemove "$((wx + 20))" "$((wy + 10))" click 1
sleep 0.3
e2e_key Right
sleep 0.3
e2e_key Return
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after \"Neu starten\""
e2e_wait_new_instance "$title" "$old"
new=$E2E_NEW_PID
new_owner() { [ "$(name_owner_pid)" = "$new" ]; }
e2e_wait_until "the new program did not take the name" new_owner
sleep 1
e2e_expect_eq "$(titled)" 1 "windows after \"Neu starten\""
e2e_expect_eq "$(start_again)" 0 "exit code of a start after the restart"
e2e_expect_eq "$(titled)" 1 "windows after a start after the restart"
e2e_screenshot restarted >/dev/null
e2e_activate "$E2E_NEW_WID"
e2e_key Escape
gone() { ! e2e_alive "$new"; }
e2e_wait_until "Esc did not end the new program" gone

# --- Without a session bus: no lock, as before -------------------------------------------------
E2E_PROGRAM_ENV=(DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus-here")
e2e_start_program
e2e_wait_window "$title" >/dev/null
lone=$E2E_PID
e2e_start_program
e2e_wait_window "$title" >/dev/null
both() { [ "$(titled)" = 2 ]; }
e2e_wait_until "without a session bus the second start did not run" both
e2e_alive "$lone" || e2e_fail "without a session bus the first program ended"
e2e_log "ok: without a session bus two starts run side by side"
e2e_track_pid "$lone"
