# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the tests that run the installed program inside a real desktop session: a private
# home with its XDG folders, a session bus of its own, the program installed as the user has it
# (TARVISTO_INSTALL, made by tests/desktop/install.sh), and the steps every desktop test takes
# as a user: the icon found on screen in the panel, the tooltip, the tray menu, the windows'
# place and state, the information window's frame, logout and the next login.
#
# A desktop test defines the desktop's own ways and then calls desk_user_round:
#   desk_login          starts the session (and waits until its panel is up)
#   desk_launch         starts the program through the desktop's launcher
#   desk_logout         asks the session manager to log out (returns at once)
#   desk_activate_icon  what a user does on the icon to bring the window back (a left click)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

DESK_PREFIX=$(readlink -f "${TARVISTO_INSTALL:?the installed program (tests/desktop/install.sh)}")
DESK_EXE="$DESK_PREFIX/libexec/tarvisto/Tarvisto"
DESK_FOLDER="$DESK_PREFIX/share/tarvisto"
DESK_PID=""
DESK_RECORDER=""
DESK_WID=""
DESK_BUS_PID=""
DESK_ICON_X="" DESK_ICON_Y="" DESK_ICON_SIZE=""

# desk_shot NAME: the whole screen as $E2E_ARTIFACTS/NAME.png, prints the path. PNG's fastest
# compression: the default one takes a second for a desktop's wallpaper, and the tests take
# many screenshots while they wait.
desk_shot() {
    local file="$E2E_ARTIFACTS/$1.png"
    timeout "$E2E_TIMEOUT" import -window root -quality 10 "$file" || e2e_fail "screenshot $1 failed"
    echo "$file"
}

desk_title() { echo "Tarvisto $(e2e_version_of "$DESK_EXE")"; }

# desk_begin NAME: the harness's set-up, the private home and the program on PATH. Each start
# of the program goes through a recorder first on PATH, which runs the installed launcher and
# writes "PID EXIT-CODE" of its run to $E2E_TMP/runs: the program is a child of the session, not
# of the test, so its exit code cannot be read otherwise.
desk_begin() {
    e2e_begin "$1"
    [ -x "$DESK_EXE" ] || e2e_fail "no installed program at $DESK_EXE"
    command -v python3 >/dev/null || e2e_fail "'python3' is missing"
    unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE XDG_SESSION_DESKTOP \
        XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME \
        GNOME_SETUP_DISPLAY KDE_FULL_SESSION
    export HOME="$E2E_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" \
        XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state" \
        XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    export XDG_DATA_DIRS="$DESK_PREFIX/share:/usr/local/share:/usr/share"
    export XDG_CONFIG_DIRS=/etc/xdg
    mkdir -p "$E2E_TMP/bin"
    cat >"$E2E_TMP/bin/tarvisto" <<EOF
#!/bin/sh
# Signals to the recorder itself (a session manager ending what it started) are noted after the
# program's exit code; they reach the recorder only, and it waits for the program.
got=""
trap 'got="\$got HUP"' HUP
trap 'got="\$got INT"' INT
trap 'got="\$got TERM"' TERM
"$DESK_PREFIX/bin/tarvisto" "\$@"
rc=\$?
echo "\$\$ \$rc\$got" >>"$E2E_TMP/runs"
exit \$rc
EOF
    chmod +x "$E2E_TMP/bin/tarvisto"
    : >"$E2E_TMP/runs"
    export PATH="$E2E_TMP/bin:$DESK_PREFIX/bin:$PATH"
    # The session's processes start in the home folder, so that the harness's cleanup finds
    # every one of them; desk_cleanup also ends those that changed folder.
    cd "$HOME"
    E2E_CLEANUP_HOOKS+=(desk_cleanup)
}

# desk_start_bus: the session bus of this test, after the display (the services it starts
# inherit DISPLAY and the private home).
desk_start_bus() {
    local out
    out=$(dbus-daemon --session --fork --nosyslog --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    DESK_BUS_PID=$(sed -n 2p <<<"$out")
    export DBUS_SESSION_BUS_ADDRESS
    [ -n "$DESK_BUS_PID" ] || e2e_fail "the session bus did not start"
}

# desk_session_pids: every process of this test's session (its environment names the private
# home), the test's own shells left out.
desk_session_pids() {
    local dir pid
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
        grep -qzx "HOME=$HOME" "$dir/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}

desk_cleanup() {
    local pid pids
    pids=$(desk_session_pids)
    for pid in $pids; do kill -TERM "$pid" 2>/dev/null; done
    for pid in $pids; do e2e_stop_pid "$pid"; done
    e2e_stop_pid "$DESK_BUS_PID"
}

# desk_program_pids: the installed program's processes in this session, without the helper
# processes a program starts from its own executable (the fault report's).
desk_program_pids() {
    local pid all=()
    for pid in $(desk_session_pids); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$DESK_EXE" ] && all+=("$pid")
    done
    for pid in "${all[@]}"; do
        case " ${all[*]} " in
        *" $(awk '{ print $4 }' "/proc/$pid/stat" 2>/dev/null) "*) ;;
        *) echo "$pid" ;;
        esac
    done
    return 0
}

# desk_wait_program: waits for exactly one program process; it becomes DESK_PID (and the
# harness's E2E_PID, which its window look-ups use).
desk_wait_program() {
    local end pids
    end=$(e2e_deadline)
    while :; do
        pids=$(desk_program_pids)
        [ -n "$pids" ] && break
        e2e_before "$end" || e2e_fail "the program did not start"
        sleep 0.1
    done
    [ "$(wc -l <<<"$pids")" = 1 ] || e2e_fail "more than one program runs: ${pids//$'\n'/ }"
    DESK_PID=$pids
    E2E_PID=$pids
    # Started through the launcher, the program's parent is the recorder.
    local parent
    parent=$(awk '{ print $4 }' "/proc/$DESK_PID/stat")
    DESK_RECORDER=""
    tr '\0' ' ' <"/proc/$parent/cmdline" 2>/dev/null | grep -qF "$E2E_TMP/bin/tarvisto" && DESK_RECORDER=$parent
    e2e_log "the program runs as $DESK_PID in $(readlink "/proc/$DESK_PID/cwd")"
}

# desk_wait_end WHAT [--unrecorded]: waits for the program to end and expects exit code 0 from
# its recorder; --unrecorded: a program the session manager started on its own, not through the
# launcher, whose exit code cannot be seen.
desk_wait_end() {
    local end rc=""
    end=$(e2e_deadline)
    while e2e_alive "$DESK_PID"; do
        e2e_before "$end" || e2e_fail "$1: the program did not end"
        sleep 0.05
    done
    if [ -z "$DESK_RECORDER" ]; then
        [ "${2:-}" = --unrecorded ] || e2e_fail "$1: the program was not started through the launcher"
        e2e_log "$1: the program has ended (started by the session manager itself: no exit code to see)"
    else
        while [ -z "$rc" ]; do
            rc=$(awk -v p="$DESK_RECORDER" '$1 == p { print $2 }' "$E2E_TMP/runs")
            [ -n "$rc" ] && break
            e2e_before "$end" || e2e_fail "$1: the launcher did not end"
            sleep 0.05
        done
        local signals
        signals=$(awk -v p="$DESK_RECORDER" '$1 == p { $1 = $2 = ""; print }' "$E2E_TMP/runs" | xargs)
        [ -n "$signals" ] && e2e_log "$1: the launcher itself got $signals meanwhile"
        e2e_expect_eq "$rc" 0 "$1: exit code"
    fi
    DESK_PID="" E2E_PID="" DESK_RECORDER=""
}

# desk_tray_areas: where the trays are: DESK_TRAY_AREA (X Y W H) when a test sets it, else the
# right third of each panel, right of the task list that shows the program's icon too (a panel
# that is only a tray, as trayer, counts whole).
DESK_TRAY_AREA=()
desk_tray_areas() {
    local x y w h
    if [ ${#DESK_TRAY_AREA[@]} = 4 ]; then
        echo "${DESK_TRAY_AREA[*]}"
        return 0
    fi
    desk_dock_geometries | while read -r x y w h; do
        if [ "$w" -ge 400 ]; then
            echo "$((x + w * 2 / 3)) $y $((w - w * 2 / 3)) $h"
        else
            echo "$x $y $w $h"
        fi
    done
}

# desk_dock_geometries: "X Y W H" of every mapped panel (a window of the dock type).
desk_dock_geometries() {
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null; xdotool search --onlyvisible --class '' 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DOCK || continue
        e2e_window_geometry "$id"
    done | sort -u
}

# desk_find_icon NAME [X Y W H]...: finds the program's icon on screen in a screenshot NAME,
# inside the given areas or else in the tray's part of the panels; sets DESK_ICON_X/Y (screen)
# and DESK_ICON_SIZE. The rightmost one counts. Returns 1 when there is none.
desk_find_icon() {
    local shot areas found x y w h
    shot=$(desk_shot "$1")
    shift
    if [ $# -gt 0 ]; then areas=$(printf '%s %s %s %s\n' "$@"); else areas=$(desk_tray_areas); fi
    while read -r x y w h; do
        [ -n "$x" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ "$w" -ge 10 ] || continue
        found=$(convert "$shot" -crop "${w}x$h+$x+$y" +repage -depth 8 ppm:- |
            python3 "$TARVISTO_SOURCE/tests/desktop/find_icon.py" | head -n1)
        if [ -n "$found" ]; then
            read -r DESK_ICON_X DESK_ICON_Y DESK_ICON_SIZE <<<"$found"
            DESK_ICON_X=$((DESK_ICON_X + x)) DESK_ICON_Y=$((DESK_ICON_Y + y))
            return 0
        fi
    done <<<"$areas"
    return 1
}

# desk_wait_icon NAME [AREAS...]: waits until the icon shows in a panel.
desk_wait_icon() {
    local end
    # Not over the panel: a highlighted icon is drawn in other colours.
    xdotool mousemove 300 300
    end=$(e2e_deadline 30)
    until desk_find_icon "$@"; do
        e2e_before "$end" || e2e_fail "the program's icon did not show in the panel (see $1.png)"
        sleep 0.3
    done
    e2e_log "ok: the icon is drawn at $DESK_ICON_X,$DESK_ICON_Y (${DESK_ICON_SIZE}px) in the panel"
}

# desk_area_differs SHOT-A SHOT-B X Y W H: whether the two screenshots differ inside the area.
desk_area_differs() {
    local diff
    diff=$(compare -metric AE \( "$1" -crop "${5}x$6+$3+$4" +repage \) \
        \( "$2" -crop "${5}x$6+$3+$4" +repage \) null: 2>&1 || true)
    [ "${diff%% *}" -gt 50 ] 2>/dev/null
}

# desk_wait_settled NAME X Y W H: screenshots NAME until the area stays the same between two
# (menus and tooltips fade in on some desktops).
desk_wait_settled() {
    local name=$1 end last shot
    shift
    end=$(e2e_deadline)
    last=$(desk_shot "$name")
    while :; do
        mv "$last" "$E2E_ARTIFACTS/$name-last.png"
        last="$E2E_ARTIFACTS/$name-last.png"
        shot=$(desk_shot "$name")
        desk_area_differs "$last" "$shot" "$@" || break
        e2e_before "$end" || break
        last=$shot
    done
    rm -f "$E2E_ARTIFACTS/$name-last.png"
}

# desk_wait_change NAME BEFORE X Y W H: screenshots NAME until the area differs from BEFORE.
desk_wait_change() {
    local name=$1 before=$2 end shot
    shift 2
    end=$(e2e_deadline)
    while :; do
        shot=$(desk_shot "$name")
        desk_area_differs "$before" "$shot" "$@" && return 0
        e2e_before "$end" || return 1
        sleep 0.2
    done
}

# desk_screenshot_window NAME WID: the window with its frame as the window manager draws it.
desk_screenshot_window() {
    local x y w h left right top bottom shot
    read -r x y w h < <(e2e_window_geometry "$2")
    read -r left right top bottom < <(desk_frame_extents "$2")
    local area=("$((w + left + right))" "$((h + top + bottom))" "$((x - left))" "$((y - top))")
    # Window managers fade new windows in: the picture once it no longer changes.
    desk_wait_settled "$1-screen" "${area[2]}" "${area[3]}" "${area[0]}" "${area[1]}"
    shot="$E2E_ARTIFACTS/$1-screen.png"
    convert "$shot" -crop "${area[0]}x${area[1]}+${area[2]}+${area[3]}" +repage "$E2E_ARTIFACTS/$1.png"
    rm -f "$shot"
}

# desk_frame_extents WID: "LEFT RIGHT TOP BOTTOM" of the frame the window manager draws.
desk_frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    echo "${extents:-0 0 0 0}"
}

# desk_window_state WID: "shown", "maximised", "minimised" or "hidden", as the window manager
# keeps it.
desk_window_state() {
    local state
    state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
    case "$state" in
    Normal)
        case "$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)" in
        *_NET_WM_STATE_MAXIMIZED_VERT*_NET_WM_STATE_MAXIMIZED_HORZ* | \
            *_NET_WM_STATE_MAXIMIZED_HORZ*_NET_WM_STATE_MAXIMIZED_VERT*) echo maximised ;;
        *) echo shown ;;
        esac
        ;;
    Iconic) echo minimised ;;
    *) echo hidden ;;
    esac
}

# desk_wait_active WID WHAT: waits until the window manager has WID as the active window; a
# miss is counted and the test goes on.
desk_wait_active() {
    local end want
    want=$(printf '0x%x' "$1")
    end=$(e2e_deadline)
    until [ "$(desk_active_window)" = "$want" ]; do
        if ! e2e_before "$end"; then
            desk_miss --go-on "$2: the active window is $(desk_active_window), not the main window"
            return 0
        fi
        sleep 0.05
    done
    e2e_log "ok: $2: the main window is the active one"
}

desk_active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }

# desk_toggle_maximised WID: a double click on the window's title bar, as a user maximises a
# window and restores it.
desk_toggle_maximised() {
    local x y w top
    # A double click while the window is still on its way (a restore's animation) is two clicks.
    sleep 0.5
    read -r x y w _ < <(e2e_window_geometry "$1")
    read -r _ _ top _ < <(desk_frame_extents "$1")
    e2e_log "double click on the title bar at $((x + w / 2)),$((y - top / 2)) (frame top $top)"
    xdotool mousemove "$((x + w / 2))" "$((y - top / 2))" click --repeat 2 --delay 80 1
}

# desk_wait_state WID STATE WHAT [--go-on]: waits until the window manager has the window in
# STATE; --go-on: a miss is counted (desk_finish fails the test) and the test goes on.
desk_wait_state() {
    local end
    end=$(e2e_deadline)
    until [ "$(desk_window_state "$1")" = "$2" ]; do
        if ! e2e_before "$end"; then
            desk_miss "${4:-}" "$3: the window is $(desk_window_state "$1"), not $2"
            return 0
        fi
        sleep 0.05
    done
    e2e_log "ok: $3: the window is $2"
}

# desk_miss [--go-on] WHAT: a failed expectation; with --go-on the test goes on and desk_finish
# reports it, so that one run shows everything a desktop gets wrong.
DESK_MISSES=()
desk_miss() {
    if [ "$1" = --go-on ]; then
        e2e_log "FAIL (going on): $2"
        DESK_MISSES+=("$2")
    else
        e2e_fail "$2"
    fi
}

# desk_finish: fails the test when any expectation was missed.
desk_finish() {
    [ ${#DESK_MISSES[@]} = 0 ] && return 0
    local miss
    for miss in "${DESK_MISSES[@]}"; do e2e_log "missed: $miss"; done
    e2e_fail "${#DESK_MISSES[@]} expectation(s) missed"
}

# desk_menu_area: the part of the screen where the tray menu opens (beside the icon).
desk_menu_area() {
    local sw sh x y
    read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    x=$((DESK_ICON_X - 300)) y=$((DESK_ICON_Y - 300))
    [ "$x" -lt 0 ] && x=0
    [ "$y" -lt 0 ] && y=0
    local w=$((600)) h=$((600))
    [ $((x + w)) -gt "$sw" ] && w=$((sw - x))
    [ $((y + h)) -gt "$sh" ] && h=$((sh - y))
    echo "$x $y $w $h"
}

# desk_open_menu NAME: a right click on the icon; waits until a menu shows beside it and keeps
# its screenshot as NAME.png; DESK_MENU_RECT is "W H X Y" of what changed on screen.
DESK_MENU_RECT=""
desk_open_menu() {
    local before
    xdotool mousemove "$DESK_ICON_X" $((DESK_ICON_Y + 200))
    # shellcheck disable=SC2046
    desk_wait_settled "$1-before" $(desk_menu_area)
    before="$E2E_ARTIFACTS/$1-before.png"
    xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click 3
    # A menu is a sizeable change beside the icon (not the icon's own highlight).
    local end w=0 h=0 x y
    end=$(e2e_deadline)
    while :; do
        # shellcheck disable=SC2046
        desk_wait_change "$1" "$before" $(desk_menu_area) && desk_wait_settled "$1" $(desk_menu_area)
        # shellcheck disable=SC2046
        read -r w h x y < <(desk_changed_rect "$before" "$E2E_ARTIFACTS/$1.png" $(desk_menu_area))
        [ "${w:-0}" -ge 60 ] && [ "${h:-0}" -ge 40 ] && break
        e2e_before "$end" || e2e_fail "a right click on the icon opened no menu (see $1.png)"
        sleep 0.2
    done
    DESK_MENU_RECT="$w $h $x $y"
    rm -f "$before"
}

# desk_changed_rect BEFORE AFTER X Y W H: "W H X Y" (on screen) of what changed in the area.
desk_changed_rect() {
    local w h x y
    read -r w h x y < <(convert "$1" "$2" -crop "${5}x$6+$3+$4" +repage -compose difference -composite \
        -colorspace gray -threshold 8% -format '%@' info: | tr 'x+' '  '; echo)
    echo "$w $h $((x + $3)) $((y + $4))"
}

# desk_menu_choose N NAME: opens the tray menu, chooses its N-th item by keyboard and waits
# until the menu has gone from the screen.
desk_menu_choose() {
    desk_open_menu "$2"
    local keys=()
    for _ in $(seq "$1"); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    desk_wait_menu_gone "$2"
}

# desk_wait_menu_gone NAME: waits until the menu shown in NAME.png has left the screen.
desk_wait_menu_gone() {
    local w h x y
    read -r w h x y <<<"$DESK_MENU_RECT"
    desk_wait_change "$1-closing" "$E2E_ARTIFACTS/$1.png" "$x" "$y" "$w" "$h" ||
        e2e_fail "the tray menu stayed on screen (see $1-closing.png)"
    rm -f "$E2E_ARTIFACTS/$1-closing.png"
}

# desk_look_at_menu NAME: opens the tray menu, checks its pictures, closes it with Esc.
desk_look_at_menu() {
    desk_open_menu "$1"
    desk_check_menu_pictures "$1"
    e2e_key Escape
    desk_wait_menu_gone "$1"
}

# desk_check_menu_pictures NAME: the menu in NAME.png shows the pictures of "Anzeigen",
# "Verstecken" and "Beenden" as they are, one below the other in that order.
desk_check_menu_pictures() {
    local w h x y crop="$E2E_TMP/menu-crop.png" picture found last=-1 top
    read -r w h x y <<<"$DESK_MENU_RECT"
    convert "$E2E_ARTIFACTS/$1.png" -crop "${w}x$h+$x+$y" +repage "$crop"
    for picture in Anzeigen Verstecken Beenden; do
        # "RMSE (normalised) @ X,Y" of the best place.
        found=$(compare -metric RMSE -subimage-search "$crop" "$DESK_FOLDER/Bilder/$picture.bmp" null: 2>&1 || true)
        top=${found##*,}
        awk -v f="$found" 'BEGIN { split(f, p, /[()]/); exit !(p[2] + 0 < 0.05) }' ||
            e2e_fail "the tray menu shows no picture of \"$picture\" (see $1.png; best: $found)"
        [ "$top" -gt "$last" ] ||
            e2e_fail "the tray menu's \"$picture\" is not below the item before it (see $1.png)"
        last=$top
    done
    e2e_log "ok: the tray menu shows the pictures of \"Anzeigen\", \"Verstecken\", \"Beenden\" in this order"
}

# desk_check_tooltip: the pointer resting on the icon brings up its tooltip: a change beside
# the icon, not only the panel's highlight of the icon itself. DESK_NO_TOOLTIP names why a
# desktop draws none.
desk_check_tooltip() {
    local before after
    xdotool mousemove "$DESK_ICON_X" $((DESK_ICON_Y + 200))
    before=$(desk_shot tooltip-before)
    desk_mask_icon "$before"
    xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y"
    local end shown=0
    end=$(e2e_deadline 5)
    while e2e_before "$end"; do
        after=$(desk_shot tooltip)
        desk_mask_icon "$after" "$E2E_ARTIFACTS/tooltip-masked.png"
        # shellcheck disable=SC2046
        if desk_area_differs "$before" "$E2E_ARTIFACTS/tooltip-masked.png" $(desk_menu_area); then
            shown=1
            break
        fi
        sleep 0.2
    done
    rm -f "$before" "$E2E_ARTIFACTS/tooltip-masked.png"
    if [ "$shown" = 1 ]; then
        # shellcheck disable=SC2046
        desk_wait_settled tooltip $(desk_menu_area)
        e2e_log "ok: the pointer on the icon brings up a tooltip (tooltip.png)"
    elif [ -n "${DESK_NO_TOOLTIP:-}" ]; then
        e2e_log "no tooltip, as expected here: $DESK_NO_TOOLTIP"
    else
        desk_miss --go-on "resting on the icon brought up no tooltip (see tooltip.png)"
    fi
    xdotool mousemove "$DESK_ICON_X" $((DESK_ICON_Y + 200))
}

# desk_mask_icon SHOT [OUT]: blacks out the icon and the panel's highlight around it.
desk_mask_icon() {
    local r=$((DESK_ICON_SIZE + 12))
    convert "$1" -fill black -draw "rectangle $((DESK_ICON_X - r)),$((DESK_ICON_Y - r)) $((DESK_ICON_X + r)),$((DESK_ICON_Y + r))" "${2:-$1}"
}

# e2e_wait_window_quietly TITLE SECONDS: the id of a visible window of any process with this
# title, or nothing when none shows within SECONDS.
e2e_wait_window_quietly() {
    local end ids
    end=$(e2e_deadline "$2")
    while e2e_before "$end"; do
        ids=$(e2e_windows_named "$1" --any-pid)
        [ -n "$ids" ] && { head -n1 <<<"$ids"; return 0; }
        sleep 0.1
    done
    return 0
}

# desk_expect_in_folder: the program runs in its installed program folder (the launcher's).
desk_expect_in_folder() {
    e2e_expect_eq "$(readlink "/proc/$DESK_PID/cwd")" "$DESK_FOLDER" "$1: the program's folder"
}

# desk_start_through_launcher: the program started through the desktop's launcher, its main
# window up; prints nothing, sets DESK_PID and DESK_WID.
desk_start_through_launcher() {
    desk_launch
    desk_wait_program
    DESK_WID=$(e2e_wait_window "$(desk_title)" 30)
    desk_expect_in_folder "started through the launcher"
}

# desk_tray_round: what a user does with the icon and the tray menu, then "Beenden".
desk_tray_round() {
    local title wid
    title=$(desk_title)
    wid=$DESK_WID
    desk_screenshot_window main-window "$wid"
    e2e_log "main window shown (main-window.png)"
    desk_check_look "$wid"
    desk_wait_icon panel
    desk_check_tooltip

    desk_look_at_menu tray-menu
    desk_menu_choose 2 tray-menu-verstecken-first
    desk_wait_state "$wid" hidden "\"Verstecken\""
    desk_activate_icon
    desk_wait_state "$wid" shown "the icon clicked"
    desk_wait_active "$wid" "the icon clicked"
    desk_menu_choose 2 tray-menu-verstecken
    desk_wait_state "$wid" hidden "\"Verstecken\" again"
    desk_menu_choose 1 tray-menu-anzeigen
    desk_wait_state "$wid" shown "\"Anzeigen\""
    desk_wait_active "$wid" "\"Anzeigen\""

    # Ten times hidden and shown: the window stays where it was.
    local place round
    place=$(e2e_window_geometry "$wid")
    for round in $(seq 10); do
        desk_menu_choose 2 tray-menu-round
        desk_wait_state "$wid" hidden "round $round: \"Verstecken\""
        desk_menu_choose 1 tray-menu-round
        desk_wait_state "$wid" shown "round $round: \"Anzeigen\""
    done
    rm -f "$E2E_ARTIFACTS/tray-menu-round.png"
    local now
    now=$(e2e_window_geometry "$wid")
    if [ "$now" = "$place" ]; then
        e2e_log "ok: the window is where it was after ten hide/show rounds ($place)"
    else
        desk_miss --go-on "the window moved from $place to $now in ten hide/show rounds"
    fi

    # Minimised, hidden, shown: it comes back minimised.
    xdotool windowminimize --sync "$wid"
    desk_wait_state "$wid" minimised "minimised"
    desk_menu_choose 2 tray-menu-minimised
    desk_wait_state "$wid" hidden "minimised, then \"Verstecken\""
    desk_menu_choose 1 tray-menu-minimised
    desk_wait_state "$wid" minimised "minimised, \"Verstecken\", then \"Anzeigen\"" --go-on
    e2e_activate "$wid"
    desk_wait_state "$wid" shown "restored from the task list"

    # Maximised, hidden, shown: it comes back maximised. Minimised from maximised, hidden,
    # shown: it comes back minimised, and maximised once restored.
    desk_toggle_maximised "$wid"
    desk_wait_state "$wid" maximised "a double click on the title bar"
    desk_menu_choose 2 tray-menu-maximised
    desk_wait_state "$wid" hidden "maximised, then \"Verstecken\""
    desk_menu_choose 1 tray-menu-maximised
    desk_wait_state "$wid" maximised "maximised, \"Verstecken\", then \"Anzeigen\"" --go-on
    desk_screenshot_window maximised "$wid"
    e2e_log "shown again maximised (maximised.png)"
    xdotool windowminimize --sync "$wid"
    desk_wait_state "$wid" minimised "minimised from maximised"
    desk_menu_choose 2 tray-menu-maximised
    desk_wait_state "$wid" hidden "minimised from maximised, then \"Verstecken\""
    desk_menu_choose 1 tray-menu-maximised
    desk_wait_state "$wid" minimised "minimised from maximised, \"Verstecken\", then \"Anzeigen\"" --go-on
    e2e_activate "$wid"
    desk_wait_state "$wid" maximised "minimised from maximised, restored from the task list" --go-on
    desk_toggle_maximised "$wid"
    desk_wait_state "$wid" shown "a double click on the title bar again"
    now=$(e2e_window_geometry "$wid")
    if [ "$now" = "$place" ]; then
        e2e_log "ok: restored, the window has its size and place from before it was maximised ($now)"
    else
        desk_miss --go-on "restored from maximised, the window is at $now, not at $place"
    fi
    # After all that, a normal window still comes back normal and active.
    desk_menu_choose 2 tray-menu-normal
    desk_wait_state "$wid" hidden "normal again, then \"Verstecken\""
    desk_menu_choose 1 tray-menu-normal
    desk_wait_state "$wid" shown "normal again, \"Verstecken\", then \"Anzeigen\"" --go-on
    desk_wait_active "$wid" "normal again, \"Verstecken\", then \"Anzeigen\""

    desk_info_frame "$wid"

    desk_menu_choose 3 tray-menu-beenden
    desk_wait_end "\"Beenden\" from the tray menu"
}

# desk_title_bar_buttons SHOT X Y W H: how many pixels at the right end of the title bar at X, Y
# (W wide, H high) stand out from its background (the drawn buttons' lines; a bare title bar
# has none).
desk_title_bar_buttons() {
    # Clear of the bar's edges, where rounded corners show what lies behind.
    convert "$1" -crop "68x$(($5 - 12))+$(($2 + $4 - 80))+$(($3 + 6))" +repage -colorspace gray -depth 8 txt:- |
        sed -n 's/.*gray(\([0-9]*\)).*/\1/p' |
        awk '{ v[NR] = $1; count[$1]++ }
            END { for (g in count) if (count[g] > best) { best = count[g]; bg = g }
                  for (i in v) if (v[i] - bg > 60 || bg - v[i] > 60) n++; print n + 0 }'
}

# desk_check_look WID: on a GTK desktop (DESK_GTK_LOOK=1) the main window's face is the colour
# GTK paints its own windows with in this session, whichever theme the desktop set; where the
# desktop can switch GTK's theme (desk_set_gtk_theme), the window follows a switch to a dark
# theme and back.
desk_check_look() {
    [ "${DESK_GTK_LOOK:-0}" = 1 ] || return 0
    if grep -q 'platformthemes/libqgtk3\.so' "/proc/$DESK_PID/maps"; then
        e2e_log "the program runs with Qt's GTK theme"
    else
        desk_miss --go-on "the program runs without Qt's GTK theme"
    fi
    local theme
    theme=$(desk_gtk_probe | sed -n 's/^theme //p')
    desk_expect_face "$1" "$theme" look
    declare -F desk_set_gtk_theme >/dev/null || return 0
    # GTK's own dark theme (Adwaita's dark variant is no theme name of its own).
    desk_set_gtk_theme HighContrastInverse
    desk_expect_face "$1" HighContrastInverse look-dark
    desk_set_gtk_theme "$theme"
    desk_expect_face "$1" "$theme" look-back
}

# desk_gtk_probe: what GTK itself says in this session: "theme NAME", "window R G B".
desk_gtk_probe() {
    /usr/bin/python3 "$TARVISTO_SOURCE/tests/e2e/look_probe.py" gtk 2>>"$E2E_ARTIFACTS/look-probe.log" ||
        e2e_fail "GTK could not be asked for its colours (python3-gi, see look-probe.log)"
}

# desk_expect_face WID THEME NAME: once GTK's theme is THEME, the window's face (left of the
# group frames, halfway down) becomes the colour GTK paints its windows with; NAME.png shows it.
desk_expect_face() {
    local end probe face="" shot x y h seen=""
    end=$(e2e_deadline)
    while :; do
        probe=$(desk_gtk_probe)
        if [ "$(sed -n 's/^theme //p' <<<"$probe")" = "$2" ]; then
            face=$(sed -n 's/^window //p' <<<"$probe")
            shot=$(desk_shot "$3")
            read -r x y _ h < <(e2e_window_geometry "$1")
            seen=$(e2e_pixel "$shot" $((x + 4)) $((y + h / 2)))
            [ "$seen" = "$face" ] && break
        fi
        if ! e2e_before "$end"; then
            desk_miss --go-on "GTK theme \"$2\": the main window's face is '$seen', not GTK's window colour '$face' (see $3.png)"
            return 0
        fi
        sleep 0.3
    done
    e2e_log "ok: GTK theme \"$2\": the main window's face is $seen, GTK's window colour ($3.png)"
}

# desk_info_frame WID: the information window has a title bar and a thin frame only: no
# minimise, maximise or close, not resizable. The title bar is the window manager's, or, where
# the window manager would keep its buttons on it (openbox, KWin), the window's own inside its
# X window, which is then larger than the 300 x 270 inner area; there it is moved by its title.
desk_info_frame() {
    e2e_activate "$1"
    e2e_key ctrl+i
    local info left right top bottom actions x y w h side bar own=0
    info=$(e2e_wait_window Informationen)
    read -r left right top bottom < <(desk_frame_extents "$info")
    read -r x y w h < <(e2e_window_geometry "$info")
    desk_screenshot_window info-window "$info"
    # The whole screen as well: the task list's entry for it, where the desktop has one.
    desk_shot info-window-desktop >/dev/null
    e2e_log "information window frame: left $left right $right top $top bottom $bottom, window ${w}x$h (info-window.png, info-window-desktop.png)"
    side=$(((w - 300) / 2))
    if [ "$top" -gt "$left" ]; then
        bar=$top
        e2e_log "the window manager draws its title bar ($bar pixels)"
    elif [ "$h" -gt 280 ]; then
        own=1
        bar=$((h - 270 - 2 * side))
        e2e_log "the window draws its own title bar ($bar pixels) and a $side-pixel border"
    else
        bar=0
        desk_miss --go-on "the information window has no title bar (see info-window.png)"
    fi
    [ "$left" -le 8 ] && [ "$right" -le 8 ] && [ "$bottom" -le 8 ] && [ "$side" -le 8 ] ||
        desk_miss --go-on "the information window's frame is not thin: $left $right $top $bottom, own border $side"
    if [ "$bar" -gt 8 ]; then
        local buttons
        if [ "$own" = 1 ]; then
            buttons=$(desk_title_bar_buttons "$E2E_ARTIFACTS/info-window.png" "$left" "$top" "$w" "$bar")
        else
            buttons=$(desk_title_bar_buttons "$E2E_ARTIFACTS/info-window.png" 0 0 $((w + left + right)) "$bar")
        fi
        e2e_log "pixels of buttons at the title bar's right end: $buttons"
        if [ -n "${DESK_SHADE_BUTTON_ALWAYS:-}" ] && [ "$own" = 0 ]; then
            e2e_log "a shade button is drawn, as on every title bar here: $DESK_SHADE_BUTTON_ALWAYS"
        elif [ "$buttons" -gt 3 ]; then
            desk_miss --go-on "the information window's title bar draws buttons (see info-window.png)"
        fi
    fi
    actions=$(xprop -id "$info" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.* = //p')
    e2e_log "information window allows: $actions"
    local action
    local forbidden=(MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE)
    if [ -n "${DESK_CLOSE_ALWAYS_OFFERED:-}" ]; then
        e2e_log "closing offered, as on every window here: $DESK_CLOSE_ALWAYS_OFFERED"
    else
        forbidden+=(CLOSE)
    fi
    if [ -n "${DESK_MINIMIZE_ALWAYS_OFFERED:-}" ]; then
        e2e_log "minimising offered, as on every window here: $DESK_MINIMIZE_ALWAYS_OFFERED"
        # Then no title bar of the window manager's may show it.
        [ "$own" = 1 ] || desk_miss --go-on "the window manager draws its title bar, with its buttons (see info-window.png)"
    else
        forbidden+=(MINIMIZE)
    fi
    for action in "${forbidden[@]}"; do
        case " $actions," in
        *"_NET_WM_ACTION_$action,"*) desk_miss --go-on "the window manager offers $action on the information window" ;;
        esac
    done
    if [ "$own" = 1 ]; then
        # Dragged by its own title bar, it follows the pointer: the window manager moves it.
        xdotool mousemove $((x + 40)) $((y + bar / 2)) mousedown 1 sleep 0.1 \
            mousemove $((x + 50)) $((y + bar / 2 + 10)) sleep 0.1 \
            mousemove $((x + 90)) $((y + bar / 2 + 50)) sleep 0.2 mouseup 1
        local end now
        end=$(e2e_deadline 5)
        until now=$(e2e_window_geometry "$info" | cut -d' ' -f1,2) && [ "${now% *}" -gt $((x + 20)) ]; do
            e2e_before "$end" || break
            sleep 0.1
        done
        if [ "${now% *}" -gt $((x + 20)) ]; then
            e2e_log "ok: dragging its title bar moved it from $x $y to $now"
        else
            desk_miss --go-on "dragging the information window's own title bar did not move it ($x $y, now $now)"
        fi
    fi
    e2e_log "checked: the information window's frame"
    # "Schließen" (190,240 in the inner area, 100x20).
    local ix iy
    read -r ix iy _ _ < <(e2e_inner_area "$info" 300 270)
    xdotool mousemove $((ix + 240)) $((iy + 250)) click 1
    e2e_wait_gone Informationen
}

# desk_logout_round: started again, then a logout through the session manager ends the program
# with exit code 0 and the session ends.
desk_logout_round() {
    desk_start_through_launcher
    desk_wait_icon panel-before-logout
    desk_logout
    desk_wait_logged_out
    e2e_log "ok: the session has ended"
    # The display manager ends the X server of a session that has ended.
    e2e_stop_pid "$E2E_XVFB_PID"
    E2E_XVFB_PID=""
    desk_wait_end "logout"
}

# desk_next_login_prepare: a new X server and session bus, as the display manager gives the
# next login; the home folder stays.
desk_next_login_prepare() {
    local pid
    for pid in $(desk_session_pids); do e2e_stop_pid "$pid"; done
    e2e_stop_pid "$DESK_BUS_PID"
    e2e_start_xserver --screen "${DESK_SCREEN:-1280x800x24}"
    [ "$DESK_SYSTEM_BUS" = 1 ] && desk_start_system_bus
    desk_start_bus
}

# desk_relogin_round: the next login brings the program back whole, or not at all.
desk_relogin_round() {
    desk_next_login_prepare
    desk_login
    # The session manager restores saved programs right after it starts the desktop itself.
    local end pids
    end=$(e2e_deadline 10)
    while e2e_before "$end"; do
        pids=$(desk_program_pids)
        [ -n "$pids" ] && break
        sleep 0.2
    done
    if [ -z "$pids" ]; then
        e2e_log "ok: the next login did not bring the program back"
        return 0
    fi
    desk_wait_program
    e2e_log "the next login brought the program back as $DESK_PID"
    desk_expect_in_folder "restored at login"
    DESK_WID=$(e2e_wait_window "$(desk_title)" 30)
    desk_wait_icon panel-restored
    desk_screenshot_window main-window-restored "$DESK_WID"
    desk_menu_choose 3 tray-menu-restored
    desk_wait_end "\"Beenden\" of the restored program" --unrecorded
}

# desk_start_system_bus: a system bus of the test's own, for desktops that ask it for services
# (logind, polkit, UPower answer nothing there: the desktops only warn).
DESK_SYSTEM_BUS=0
desk_start_system_bus() {
    DESK_SYSTEM_BUS=1
    rm -f "$E2E_TMP/system-bus"
    cat >"$E2E_TMP/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$E2E_TMP/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    local pid
    pid=$(dbus-daemon --config-file="$E2E_TMP/system-bus.conf" --fork --nopidfile --print-pid=1)
    e2e_track_pid "$pid"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/system-bus"
}
