# SPDX-License-Identifier: GPL-3.0-or-later
# The tray menu on a tray that speaks StatusNotifierItem: the icon publishes menu 1 through the
# menu protocol (com.canonical.dbusmenu), and the test reads and clicks it the way a panel does
# (GetLayout, AboutToShow, Event "clicked") through gdbus on the test's own session bus. The
# layout holds "Anzeigen", "Verstecken", "Beenden" in that order, enabled, each with its picture;
# clicking them hides, shows and ends the program (exit code 0), and no popup of the program's
# own opens beside the panel's menu. A host that only sends ContextMenu gets the one popup at
# the pointer.
source "$(dirname "$0")/harness.sh"

e2e_begin tray_menu_bus
e2e_require_stage
for tool in status-notifier-watcher gdbus; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps installs it)"
done
python=/usr/bin/python3
"$python" -c 'from gi.repository import GLib' 2>/dev/null || e2e_fail "python3-gi is missing (tools/install-deps)"
e2e_start_display # no XEmbed tray: the icon can only show through the watcher
e2e_start_session_bus

watcher=org.kde.StatusNotifierWatcher
bus_call() { # DEST PATH METHOD ARGS...
    local dest=$1 path=$2 method=$3
    shift 3
    timeout "$E2E_TIMEOUT" gdbus call --session --dest "$dest" --object-path "$path" --method "$method" -- "$@"
}
watcher_property() { bus_call "$watcher" /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "$watcher" "$1"; }
registered_items() { watcher_property RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'"; }
item_property() { bus_call "$item" /StatusNotifierItem org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"; }

status-notifier-watcher </dev/null >"$E2E_ARTIFACTS/watcher.log" 2>&1 &
e2e_track_pid $!
watcher_up() { watcher_property IsStatusNotifierHostRegistered >/dev/null 2>&1; }
e2e_wait_until "the watcher did not come up" watcher_up
# As a panel does when it starts.
bus_call "$watcher" /StatusNotifierWatcher "$watcher.RegisterStatusNotifierHost" "org.kde.StatusNotifierHost-$$" >/dev/null

e2e_prepare_workdir
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
e2e_start_program
e2e_wait_window "$title" >/dev/null
some_item() { [ -n "$(registered_items)" ]; }
e2e_wait_until "the tray icon did not register with the watcher" some_item
item=$(registered_items)

e2e_expect_eq "$(item_property ItemIsMenu)" "(<false>,)" "ItemIsMenu (a left click activates)"
menu_path=$(item_property Menu | sed -n "s/.*objectpath '\([^']*\)'.*/\1/p")
[ -n "$menu_path" ] && [ "$menu_path" != /NO_DBUSMENU ] || e2e_fail "the item publishes no menu: $(item_property Menu)"
e2e_log "ok: the item's menu is at $menu_path"

menu_call() { bus_call "$item" "$menu_path" "com.canonical.dbusmenu.$1" "${@:2}"; }

# layout: "ID<TAB>LABEL<TAB>ENABLED<TAB>VISIBLE" for each entry of the menu, in order; each
# entry's picture (PNG bytes) goes to $E2E_TMP/icon-ID.png.
layout() {
    menu_call GetLayout 0 -1 '[]' >"$E2E_TMP/layout.txt"
    "$python" - "$E2E_TMP" <<'PY'
import sys
from gi.repository import GLib
folder = sys.argv[1]
text = open(folder + "/layout.txt").read()
revision, (root, props, children) = GLib.Variant.parse(None, text, None, None).unpack()
for child in children:
    ident, properties, _ = child
    if "icon-data" in properties:
        open("%s/icon-%d.png" % (folder, ident), "wb").write(bytes(properties["icon-data"]))
    print("%d\t%s\t%s\t%s" % (ident, properties.get("label", ""),
                               properties.get("enabled", True), properties.get("visible", True)))
PY
}

# entry_id LABEL: the menu protocol's id of the entry with this label.
entry_id() { layout | awk -F'\t' -v label="$1" '$2 == label { print $1 }'; }

# own_popups: open menus of the program's own (override-redirect windows other than tooltips).
own_popups() {
    local id
    for id in $(xdotool search --onlyvisible --class "^Tarvisto$" 2>/dev/null || true); do
        xwininfo -stats -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes" || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
        echo "$id"
    done
    return 0
}

# click LABEL: what a panel sends when the user picks an entry of the menu it drew.
click() {
    local id
    id=$(entry_id "$1")
    [ -n "$id" ] || e2e_fail "no entry '$1' in the menu"
    menu_call AboutToShow 0 >/dev/null
    menu_call Event "$id" clicked '<int32 0>' "$(date +%s)" >/dev/null
}

shown() { e2e_window_shown "$title"; }
hidden() { ! shown; }

# --- The menu as the panel reads it ----------------------------------------------------------
menu_call AboutToShow 0 >/dev/null || e2e_fail "the menu does not answer AboutToShow"
layout >"$E2E_ARTIFACTS/layout.txt"
cat "$E2E_ARTIFACTS/layout.txt" >&2
e2e_expect_eq "$(cut -f2 "$E2E_ARTIFACTS/layout.txt" | paste -sd,)" "Anzeigen,Verstecken,Beenden" "entries of the menu"
e2e_expect_eq "$(cut -f3,4 "$E2E_ARTIFACTS/layout.txt" | sort -u | tr '\t' ' ')" "True True" "entries enabled and visible"
for entry in "Anzeigen:Bilder/Anzeigen.bmp" "Verstecken:Bilder/Verstecken.bmp" "Beenden:Bilder/Beenden.bmp"; do
    label=${entry%%:*}
    picture=$E2E_WORK/${entry#*:}
    icon="$E2E_TMP/icon-$(entry_id "$label").png"
    [ -s "$icon" ] || e2e_fail "'$label' has no picture in the menu"
    e2e_expect_eq "$(identify -format %wx%h "$icon")" "$(identify -format %wx%h "$picture")" "size of the picture of '$label'"
    differing=$(compare -metric AE "$icon" "$picture" null: 2>&1 || true)
    e2e_expect_eq "$differing" 0 "pixels of the picture of '$label' that differ from ${entry#*:}"
done

# --- Each entry does what the tray menu's item does -------------------------------------------
click Verstecken
e2e_wait_until "\"Verstecken\" from the panel's menu did not hide the window" hidden
e2e_expect_eq "$(own_popups | wc -l)" 0 "popups of the program's own after the panel's menu"
e2e_log "ok: \"Verstecken\" hides the window"
click Anzeigen
e2e_wait_until "\"Anzeigen\" from the panel's menu did not show the window" shown
e2e_log "ok: \"Anzeigen\" shows the window"
e2e_screenshot shown >/dev/null
e2e_expect_eq "$(own_popups | wc -l)" 0 "popups of the program's own after the panel's menu"

# A host without a menu of its own asks the program for one: its popup opens at the pointer.
xdotool mousemove 300 200
bus_call "$item" /StatusNotifierItem org.kde.StatusNotifierItem.ContextMenu 300 200 >/dev/null
one_popup() { [ "$(own_popups | wc -l)" = 1 ]; }
e2e_wait_until "ContextMenu opened no popup" one_popup
read -r px py _ < <(e2e_window_geometry "$(own_popups)")
e2e_expect_eq "$px $py" "299 199" "top left corner of the popup"
e2e_screenshot context-menu >/dev/null
e2e_key Escape
no_popup() { [ "$(own_popups | wc -l)" = 0 ]; }
e2e_wait_until "the popup stayed open" no_popup

click Beenden
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after \"Beenden\" from the panel's menu"
no_item() { [ -z "$(registered_items)" ]; }
e2e_wait_until "the item stayed registered after the end" no_item
e2e_log "ok: the item is gone from the watcher"
