# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Helpers for running the program as a Wayland client of weston, on top of the e2e harness.
# weston runs with --debug, which lets weston-screenshooter take pictures of its output and
# weston-debug read its scene graph: which windows are shown, with their titles, owners and
# places (a Wayland client cannot ask the compositor for any of that itself).
source "${TARVISTO_SOURCE:?the source folder}/tests/e2e/harness.sh"

WL_SOCKET=""
WL_PID=""

# wl_start_weston BACKEND [OPTION]...: weston with BACKEND on a socket of its own; for the x11
# back end it runs as a window of the harness's X server, whose keys and pointer it takes.
wl_start_weston() {
    local backend=$1
    shift
    command -v weston >/dev/null || e2e_fail "'weston' is missing (tools/install-deps installs it)"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    WL_SOCKET="tarvisto-$$"
    weston --backend="$backend" --use-pixman --socket="$WL_SOCKET" --debug --no-config \
        --idle-time=0 "$@" </dev/null >"$E2E_ARTIFACTS/weston-${backend%.so}.log" 2>&1 &
    WL_PID=$!
    e2e_track_pid "$WL_PID"
    e2e_wait_until "weston did not come up (see weston-${backend%.so}.log)" wl_up
    E2E_PROGRAM_ENV=(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WL_SOCKET")
    e2e_log "weston ($backend) on $WL_SOCKET"
}

wl_up() {
    e2e_alive "$WL_PID" || e2e_fail "weston ended at start"
    WAYLAND_DISPLAY="$WL_SOCKET" timeout 5 weston-debug -l >/dev/null 2>&1
}

# wl_stop_weston: ends weston (and with it the desktop shell it started).
wl_stop_weston() {
    e2e_stop_pid "$WL_PID"
    WL_PID=""
}

# wl_windows: the program's shown windows as "TITLE<TAB>X Y X2 Y2", the inner (opaque) area of
# each on the compositor's output, one a line; a window that draws its own frame is opaque as a
# whole, and its whole area counts.
wl_windows() {
    WAYLAND_DISPLAY="$WL_SOCKET" timeout 5 weston-debug scene-graph 2>/dev/null |
        awk -v pid="$E2E_PID" '
            /^\tView [0-9]+ \(role xdg_toplevel, PID / {
                mine = 0
                if (index($0, "PID " pid ",") && match($0, /top-level window \047.*\047 of /)) {
                    title = substr($0, RSTART + 18, RLENGTH - 23); mine = 1
                }
                next
            }
            /^\tView / { mine = 0 }
            mine && /position: / { area = $0; gsub(/[^0-9 ]/, " ", area) }
            mine && /\[fully opaque\]/ {
                split(area, n, " +")
                printf "%s\t%d %d %d %d\n", title, n[2], n[3], n[4], n[5]
                mine = 0
            }
            mine && /\[opaque: / {
                gsub(/[^0-9 ]/, " "); split($0, n, " +")
                printf "%s\t%d %d %d %d\n", title, n[2], n[3], n[4], n[5]
                mine = 0
            }'
}

# wl_window_area TITLE: "X Y X2 Y2" of the program's window TITLE, empty while it is not shown.
wl_window_area() { wl_windows | awk -F'\t' -v t="$1" '$1 == t { print $2; exit }'; }

wl_window_shown() { [ -n "$(wl_window_area "$1")" ]; }
wl_window_gone() { ! wl_window_shown "$1"; }

# wl_wait_window TITLE: prints "X Y X2 Y2" of the program's window TITLE once it is shown.
wl_wait_window() {
    e2e_wait_until "no Wayland window '$1' within $E2E_TIMEOUT s" wl_window_shown "$1"
    wl_window_area "$1"
}

# wl_screenshot NAME: the compositor's output as $E2E_ARTIFACTS/NAME.png; prints the path.
wl_screenshot() {
    local dir="$E2E_TMP/shot" file="$E2E_ARTIFACTS/$1.png"
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && WAYLAND_DISPLAY="$WL_SOCKET" timeout "$E2E_TIMEOUT" weston-screenshooter) \
        >/dev/null 2>&1 || e2e_fail "weston-screenshooter failed for $1"
    mv "$dir"/*.png "$file" 2>/dev/null || e2e_fail "weston-screenshooter wrote no picture for $1"
    echo "$file"
}
