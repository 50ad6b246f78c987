# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop whose tray speaks StatusNotifierItem over the session bus instead of XEmbed: the
# program's icon registers with the watcher, carries the picture and the tooltip "Tarvisto
# <version>", and the host's requests work as clicks do: the context menu opens the popup at the
# pointer, whose "Verstecken" hides the window and "Beenden" ends the program with exit code 0;
# activating the icon shows the window again. Afterwards the icon is gone from the watcher.
#
# The watcher is status-notifier-watcher (Debian: haskell-status-notifier-item-utils); a host is
# registered by name, as a panel would, so that Qt takes the StatusNotifierItem path.
source "$(dirname "$0")/common.sh"

watcher=org.kde.StatusNotifierWatcher
item_path=/StatusNotifierItem

e2e_begin desktop_tray_sni
command -v status-notifier-watcher >/dev/null ||
    e2e_fail "'status-notifier-watcher' is missing (tools/install-deps installs it)"
command -v gdbus >/dev/null || e2e_fail "'gdbus' is missing"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || e2e_fail "no session bus (run under dbus-run-session)"
e2e_start_display # no XEmbed tray: the icon can only show through the watcher

# bus_call DEST PATH METHOD ARGS...: one method call on the session bus.
bus_call() {
    local dest=$1 path=$2 method=$3
    shift 3
    timeout "$E2E_TIMEOUT" gdbus call --session --dest "$dest" --object-path "$path" \
        --method "$method" "$@"
}
watcher_property() { bus_call "$watcher" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "$watcher" "$1"; }
item_property() { bus_call "$item" "$item_path" org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"; }
# registered_items: the bus names of the registered items, one a line.
registered_items() { watcher_property RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'"; }

status-notifier-watcher </dev/null >"$E2E_ARTIFACTS/watcher.log" 2>&1 &
e2e_track_pid $!
watcher_up() { watcher_property IsStatusNotifierHostRegistered >/dev/null 2>&1; }
e2e_wait_until "the watcher did not come up" watcher_up
bus_call "$watcher" /StatusNotifierWatcher "$watcher.RegisterStatusNotifierHost" \
    "org.kde.StatusNotifierHost-$$" >/dev/null
e2e_expect_eq "$(watcher_property IsStatusNotifierHostRegistered)" "(<true>,)" "a host registered"
e2e_expect_eq "$(registered_items)" "" "items before the program starts"

e2e_prepare_workdir
e2e_start_program
title=$(main_title)
e2e_wait_window "$title" >/dev/null
some_item() { [ -n "$(registered_items)" ]; }
no_item() { [ -z "$(registered_items)" ]; }
e2e_wait_until "the program's tray icon did not register with the watcher" some_item
item=$(registered_items)
e2e_expect_eq "$(echo "$item" | wc -l)" 1 "registered items"
owner=$(bus_call org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID "$item")
e2e_expect_eq "$owner" "(uint32 $E2E_PID,)" "process behind the registered item"

# The tooltip's title and the picture: the 16, 32 and 64 pixel images of Symbole/Tarvisto-16.ico.
e2e_expect_eq "$(item_property ToolTip)" "(<('', @a(iiay) [], '$title', '')>,)" "tooltip of the item"
sizes=$(item_property IconPixmap | grep -o '([0-9]*, [0-9]*, \[' | tr -d '([' | paste -sd ';')
e2e_expect_eq "$sizes" "16, 16, ;32, 32, ;64, 64, " "picture sizes of the item"

visible_windows() { xdotool search --all --onlyvisible --pid "$E2E_PID" --name '' 2>/dev/null | wc -l; }

# context_menu_choose DOWNS: the host's context-menu request, then an item chosen by keyboard.
# The pointer rests outside the window, so the popup opens there with no item under it.
context_menu_choose() {
    local before
    before=$(visible_windows)
    xdotool mousemove 60 60
    bus_call "$item" "$item_path" org.kde.StatusNotifierItem.ContextMenu 60 60 >/dev/null
    # Keys go to the popup only once it is mapped.
    popup_opened() { [ "$(visible_windows)" -gt "$before" ]; }
    e2e_wait_until "the context menu request opened no popup" popup_opened
    e2e_screenshot "menu-$1" >/dev/null
    local keys=()
    for _ in $(seq "$1"); do keys+=(Down); done
    e2e_key "${keys[@]}" Return
}

context_menu_choose 2 # "Verstecken"
window_hidden() { ! window_visible "$title"; }
e2e_wait_until "\"Verstecken\" from the context menu did not hide the window" window_hidden
e2e_log "ok: \"Verstecken\" from the context menu hides the window"

bus_call "$item" "$item_path" org.kde.StatusNotifierItem.Activate 60 60 >/dev/null
e2e_wait_until "activating the icon did not show the window" window_visible "$title"
e2e_log "ok: activating the icon shows the window"
e2e_screenshot shown >/dev/null

context_menu_choose 3 # "Beenden"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after \"Beenden\" from the context menu"
e2e_wait_until "the item stayed registered after the end" no_item
e2e_log "ok: the item is gone from the watcher"
