# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Helpers for the end-to-end tests: a private X server with a window manager (and, when asked, a
# tray host), a fresh working folder copied from the staged program, the program under test,
# screenshots, and a cleanup that leaves no process behind. Every wait is bounded.
#
#   source "$(dirname "$0")/harness.sh"
#   e2e_begin spine            # artifacts folder, temporary folder, cleanup trap
#   e2e_start_display --tray   # Xvfb + openbox (+ trayer)
#   e2e_prepare_workdir --without "Symbole/Fertig.ico"
#   e2e_start_program
#   wid=$(e2e_wait_window "Tarvisto 0.12345")
#   e2e_screenshot started
#   e2e_close_window "$wid"
#   e2e_wait_exit; e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"
#
# Functions that print a value may be called as $(...); those that change the harness's state
# (start, wait for the end) must be called directly.
#
# Environment: TARVISTO_STAGE (the runnable folder), TARVISTO_ARTIFACTS (screenshots and logs),
# E2E_TIMEOUT (seconds for each wait, default 20).

set -euo pipefail
shopt -s inherit_errexit

# The harness and its tools run in a UTF-8 locale of their own, whatever the caller has set, so
# that nothing they do (text conversion in xdotool and xprop, sorting, number formats) depends
# on it. The program inherits it too; tests/e2e/locale.sh starts it under other locales.
export LC_ALL=C.UTF-8
unset LANGUAGE

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_NAME=""
E2E_TMP=""
E2E_ARTIFACTS=""
E2E_WORK=""
E2E_PID=""
E2E_EXIT_CODE=""
E2E_RUNS=0
E2E_XVFB_PID=""
E2E_SCREEN=""
E2E_WM_PID=""
E2E_TRAY_PID=""
E2E_EXTRA_PIDS=()
E2E_NEW_PID=""
E2E_NEW_WID=""
# Extra NAME=VALUE pairs for the program's environment (url recorder, translations, ...).
E2E_PROGRAM_ENV=()
# Names to remove from the program's environment.
E2E_PROGRAM_UNSET=()
# Functions the cleanup calls first (a desktop session's own processes).
E2E_CLEANUP_HOOKS=()
# The session bus the test was started with, and the test's own bus (e2e_start_session_bus).
E2E_INHERITED_BUS=""
E2E_BUS_PID=""

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "${DISPLAY:-}" ] && [ -n "$E2E_XVFB_PID" ]; then
        e2e_screenshot "failure" >/dev/null 2>&1 || true
    fi
    exit 1
}

# e2e_expect_eq ACTUAL EXPECTED WHAT
e2e_expect_eq() {
    if [ "$1" != "$2" ]; then
        e2e_fail "$3: expected '$2', got '$1'"
    fi
    e2e_log "ok: $3 is '$2'"
}

# Seconds since the epoch with fractions, for deadlines.
e2e_now() { date +%s.%N; }
e2e_before() { awk -v now="$(e2e_now)" -v end="$1" 'BEGIN { exit !(now < end) }'; }
e2e_deadline() { awk -v now="$(e2e_now)" -v s="${1:-$E2E_TIMEOUT}" 'BEGIN { printf "%.3f", now + s }'; }

# e2e_begin NAME: sets up the test's artifacts and temporary folders and the cleanup trap.
e2e_begin() {
    E2E_NAME=$1
    local tool
    for tool in Xvfb openbox xdotool xauth mcookie xprop import convert timeout; do
        command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps installs it)"
    done
    E2E_ARTIFACTS="${TARVISTO_ARTIFACTS:-$PWD/e2e-artifacts}/$E2E_NAME"
    mkdir -p "$E2E_ARTIFACTS"
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarvisto-e2e.XXXXXX")
    # A bus that dbus-run-session made for this test is the test's own; any other inherited one
    # may be shared with tests running at the same time.
    case "$(cat "/proc/$PPID/comm" 2>/dev/null)" in
    dbus-run-sessio*) ;; # the kernel keeps 15 characters of the name
    *) E2E_INHERITED_BUS=${DBUS_SESSION_BUS_ADDRESS:-} ;;
    esac
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP
}

# e2e_require_stage: the staged program must exist; the tests make no sense without it.
e2e_require_stage() {
    [ -n "${TARVISTO_STAGE:-}" ] || e2e_fail "TARVISTO_STAGE is not set"
    [ -x "$TARVISTO_STAGE/Tarvisto" ] ||
        e2e_fail "no staged program at $TARVISTO_STAGE/Tarvisto (build the targets Tarvisto and stage_data)"
}

e2e_alive() { # PID: running and not a zombie
    local state
    kill -0 "$1" 2>/dev/null || return 1
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$state" != "Z" ]
}

# e2e_start_xserver [--screen WxHxDEPTH] [--dpi N]: only Xvfb on a free display with its own
# cookie, for a desktop session that brings its own window manager. DISPLAY and XAUTHORITY are
# exported.
e2e_start_xserver() {
    local screen=1024x768x24 dpi=""
    while [ $# -gt 0 ]; do
        case "$1" in
        --screen)
            screen=$2
            shift
            ;;
        --dpi)
            dpi=$2
            shift
            ;;
        *) e2e_fail "e2e_start_xserver: unknown option $1" ;;
        esac
        shift
    done

    export XAUTHORITY="$E2E_TMP/xauthority"
    : >"$XAUTHORITY"
    # A wildcard entry: valid for whichever display number Xvfb picks.
    echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" |
        xauth -q -f "$XAUTHORITY" nmerge -

    # -noreset: by default the server resets when its last client leaves and drops every
    # connection it has accepted but not yet set up. The probe below is such a last client, and
    # openbox connecting while the server handles the probe's goodbye lost its connection
    # ("Failed to open the display"). Without resets no client is ever dropped that way.
    local fd_file="$E2E_TMP/displayfd" dpi_args=()
    [ -n "$dpi" ] && dpi_args=(-dpi "$dpi")
    : >"$fd_file"
    Xvfb -displayfd 3 -noreset -screen 0 "$screen" "${dpi_args[@]}" -nolisten tcp -auth "$XAUTHORITY" \
        3>"$fd_file" </dev/null >"$E2E_ARTIFACTS/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local end number=""
    end=$(e2e_deadline)
    # The number and its line end come in two writes: wait for the whole line.
    while e2e_before "$end"; do
        if [ "$(wc -l <"$fd_file")" -ge 1 ]; then
            number=$(head -n1 "$fd_file" | tr -dc '0-9')
            break
        fi
        e2e_alive "$E2E_XVFB_PID" || e2e_fail "Xvfb ended at start (see xvfb.log)"
        sleep 0.05
    done
    [ -n "$number" ] || e2e_fail "Xvfb did not report a display"
    export DISPLAY=":$number"
    # A client with this cookie must really get through before anything else starts.
    while ! xprop -root >/dev/null 2>&1; do
        e2e_before "$end" || e2e_fail "display $DISPLAY does not answer"
        e2e_alive "$E2E_XVFB_PID" || e2e_fail "Xvfb ended at start (see xvfb.log)"
        sleep 0.05
    done
    E2E_SCREEN="$screen${dpi:+, $dpi dpi}"
}

# e2e_start_display [--tray] [--screen WxHxDEPTH] [--dpi N]: Xvfb on a free display with its
# own cookie, then openbox (and trayer).
e2e_start_display() {
    local want_tray=0 server_args=()
    while [ $# -gt 0 ]; do
        case "$1" in
        --tray) want_tray=1 ;;
        --screen | --dpi)
            server_args+=("$1" "$2")
            shift
            ;;
        *) e2e_fail "e2e_start_display: unknown option $1" ;;
        esac
        shift
    done
    e2e_start_xserver "${server_args[@]}"
    local end
    end=$(e2e_deadline)

    openbox --sm-disable </dev/null >"$E2E_ARTIFACTS/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        e2e_before "$end" || e2e_fail "openbox did not come up"
        e2e_alive "$E2E_WM_PID" || e2e_fail "openbox ended at start (see openbox.log)"
        sleep 0.05
    done
    e2e_log "display $DISPLAY ($E2E_SCREEN) with openbox"
    if [ "$want_tray" = 1 ]; then
        e2e_start_tray
    fi
}

# e2e_start_session_bus: a session bus of the test's own, in DBUS_SESSION_BUS_ADDRESS. The
# program holds its one-program name there, so programs of tests running at the same time never
# meet. It starts no service of its own: nothing is activated behind the test's back.
e2e_start_session_bus() {
    [ -n "$E2E_BUS_PID" ] && return 0
    command -v dbus-daemon >/dev/null || e2e_fail "'dbus-daemon' is missing (tools/install-deps installs it)"
    mkdir -p -m 700 "$E2E_TMP/bus"
    cat >"$E2E_TMP/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$E2E_TMP/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    local address_file="$E2E_TMP/bus-address" end
    : >"$address_file"
    dbus-daemon --config-file="$E2E_TMP/bus.conf" --nofork --print-address=3 3>"$address_file" \
        </dev/null >"$E2E_ARTIFACTS/bus.log" 2>&1 &
    E2E_BUS_PID=$!
    end=$(e2e_deadline)
    while [ "$(wc -l <"$address_file")" -lt 1 ]; do
        e2e_before "$end" || e2e_fail "the session bus did not come up (see bus.log)"
        e2e_alive "$E2E_BUS_PID" || e2e_fail "the session bus ended at start (see bus.log)"
        sleep 0.05
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address_file")
    export DBUS_SESSION_BUS_ADDRESS
    e2e_log "session bus of the test's own at $DBUS_SESSION_BUS_ADDRESS"
}

# e2e_stop_display: ends the tray host, openbox and Xvfb, so that another display may start.
e2e_stop_display() {
    e2e_stop_pid "$E2E_TRAY_PID"
    e2e_stop_pid "$E2E_WM_PID"
    e2e_stop_pid "$E2E_XVFB_PID"
    E2E_TRAY_PID="" E2E_WM_PID="" E2E_XVFB_PID=""
    unset DISPLAY
}

# e2e_start_tray [EDGE ALIGN]: a tray host, in the bottom right corner unless told otherwise.
e2e_start_tray() {
    command -v trayer >/dev/null || e2e_fail "'trayer' is missing (tools/install-deps installs it)"
    trayer --edge "${1:-bottom}" --align "${2:-right}" --widthtype pixel --width 200 --heighttype pixel \
        --height 32 --SetDockType true </dev/null >"$E2E_ARTIFACTS/trayer.log" 2>&1 &
    E2E_TRAY_PID=$!
    local end
    end=$(e2e_deadline)
    while [ -z "$(xdotool search --class trayer 2>/dev/null)" ]; do
        e2e_before "$end" || e2e_fail "trayer did not come up"
        e2e_alive "$E2E_TRAY_PID" || e2e_fail "trayer ended at start (see trayer.log)"
        sleep 0.05
    done
    e2e_log "tray host running"
}

# e2e_tray_icons: the program's icons embedded in the tray host, one window id a line.
e2e_tray_icons() {
    local panel
    panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -n1)
    [ -n "$panel" ] || return 0
    xwininfo -id "$panel" -tree 2>/dev/null | grep '("Tarvisto" "Tarvisto")' | awk '{ print $1 }'
}

# e2e_wait_tray_icon: prints "X Y" of the centre of the single tray icon once it has its place.
e2e_wait_tray_icon() {
    local end icons x y w h
    end=$(e2e_deadline)
    while :; do
        icons=$(e2e_tray_icons)
        if [ "$(echo "$icons" | grep -c .)" = 1 ]; then
            read -r x y w h < <(e2e_window_geometry "$icons")
            # Before the host has placed it, the icon stands at 10,10 of its own.
            if [ "$w" -gt 1 ] && [ "$x" != 10 ]; then
                echo "$((x + w / 2)) $((y + h / 2))"
                return 0
            fi
        fi
        e2e_before "$end" || e2e_fail "no single tray icon (icons: $(echo "$icons" | tr '\n' ' '))"
        sleep 0.1
    done
}

# e2e_prepare_workdir [--empty] [--without RELATIVE-PATH]...: a fresh copy of the staged folder
# (or an empty folder) as the next program run's working directory, in E2E_WORK.
e2e_prepare_workdir() {
    local empty=0 drop=()
    while [ $# -gt 0 ]; do
        case "$1" in
        --empty) empty=1 ;;
        --without)
            drop+=("$2")
            shift
            ;;
        *) e2e_fail "e2e_prepare_workdir: unknown option $1" ;;
        esac
        shift
    done
    E2E_RUNS=$((E2E_RUNS + 1))
    E2E_WORK="$E2E_TMP/work-$E2E_RUNS"
    mkdir -p "$E2E_WORK"
    if [ "$empty" = 0 ]; then
        e2e_require_stage
        cp -a "$TARVISTO_STAGE/." "$E2E_WORK/"
    fi
    local rel
    for rel in "${drop[@]}"; do
        [ -e "$E2E_WORK/$rel" ] || e2e_fail "e2e_prepare_workdir: '$rel' is not in the folder"
        rm -rf "${E2E_WORK:?}/$rel"
    done
}

# e2e_start_program [EXECUTABLE]: starts the program in E2E_WORK in the background; E2E_PID is
# its process id. Without an argument it runs the folder's own Tarvisto, or the staged one when
# the folder has none.
e2e_start_program() {
    local exe=${1:-}
    if [ -z "$exe" ]; then
        if [ -x "$E2E_WORK/Tarvisto" ]; then
            exe="$E2E_WORK/Tarvisto"
        else
            e2e_require_stage
            exe="$TARVISTO_STAGE/Tarvisto"
        fi
    fi
    mkdir -p -m 700 "$E2E_TMP/runtime"
    # The test's own bus, unless it brought one (dbus-launch, dbus-run-session) itself.
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ "$DBUS_SESSION_BUS_ADDRESS" = "$E2E_INHERITED_BUS" ]; then
        e2e_start_session_bus
    fi
    local log="$E2E_ARTIFACTS/program-$E2E_RUNS.log" unset_args=() name
    for name in "${E2E_PROGRAM_UNSET[@]}"; do
        unset_args+=(-u "$name")
    done
    (
        cd "$E2E_WORK"
        exec env "${unset_args[@]}" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
            NO_AT_BRIDGE=1 "${E2E_PROGRAM_ENV[@]}" "$exe"
    ) </dev/null >"$log" 2>&1 &
    E2E_PID=$!
    e2e_log "started $exe as $E2E_PID in $E2E_WORK"
}

# e2e_version_of FILE: the version text the program derives from the size of FILE (0.-1 when it
# is missing, 0.-2 when it is a folder).
e2e_version_of() {
    local size
    if [ -d "$1" ]; then
        size=-2
    elif [ -e "$1" ]; then
        size=$(stat -c %s "$1")
    else
        size=-1
    fi
    if [ "$size" -ge 100000 ]; then
        echo "${size:0:1}.${size:1:5}"
    else
        echo "0.$size"
    fi
}

# e2e_program_pids: the program and its report process (which shows the error report).
e2e_program_pids() {
    [ -n "$E2E_PID" ] || return 0
    echo "$E2E_PID"
    pgrep -P "$E2E_PID" 2>/dev/null || true
}

# e2e_windows_named TITLE [--any-pid]: the visible windows of the program (or of any process)
# whose title is exactly TITLE, one id a line. Titles are compared as the desktop shows them
# (_NET_WM_NAME, always UTF-8): Qt writes the legacy WM_NAME, which xdotool's --name matches, in
# the program's locale, so a program started under POSIX has "AusfÃ¼hren" there.
e2e_windows_named() {
    local ids="" id pid
    if [ "${2:-}" = "--any-pid" ]; then
        ids=$(xdotool search --onlyvisible --name "" 2>/dev/null || true)
    else
        for pid in $(e2e_program_pids); do
            ids+=" $(xdotool search --all --onlyvisible --pid "$pid" --name "" 2>/dev/null || true)"
        done
    fi
    for id in $ids; do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
    done
    return 0
}

# e2e_window_shown TITLE: whether the program shows a window with exactly this title.
e2e_window_shown() { [ -n "$(e2e_windows_named "$1")" ]; }

# e2e_wait_window TITLE [SECONDS] [--any-pid]: prints the id of the visible window of the program
# whose title is exactly TITLE.
e2e_wait_window() {
    local title=$1 secs=${2:-$E2E_TIMEOUT} any=${3:-}
    local end ids
    end=$(e2e_deadline "$secs")
    while :; do
        ids=$(e2e_windows_named "$title" "$any")
        if [ -n "$ids" ]; then
            echo "$ids" | head -n1
            return 0
        fi
        if [ "$any" != "--any-pid" ] && ! e2e_alive "$E2E_PID"; then
            e2e_fail "the program ended before a window '$title' appeared"
        fi
        e2e_before "$end" || e2e_fail "no window '$title' within $secs s"
        sleep 0.1
    done
}

# e2e_wait_gone TITLE: waits until the program shows no window with this title.
e2e_wait_gone() {
    local end
    end=$(e2e_deadline)
    while e2e_window_shown "$1"; do
        e2e_before "$end" || e2e_fail "the window '$1' stayed up"
        sleep 0.05
    done
}

# The error report's two boxes.
# shellcheck disable=SC2034  # read by the scripts that source the harness
E2E_REPORT_BOX="Fehler beim Ausführen des Programms"
# shellcheck disable=SC2034  # read by the scripts that source the harness
E2E_SEND_BOX="Frage beim Versenden der Fehlermeldung"

# e2e_wait_box TITLE: prints the id of the program's box with this title.
e2e_wait_box() { e2e_wait_window "$1"; }

# e2e_answer_box TITLE KEY: waits for the box, answers it with Return (Yes, the default) or
# Escape (No) and waits until it has closed.
e2e_answer_box() {
    local box
    box=$(e2e_wait_window "$1")
    e2e_activate "$box"
    e2e_key "$2"
    e2e_wait_gone "$1"
}

# e2e_wait_until WHAT COMMAND...: retries COMMAND until it succeeds, within the harness's
# timeout; fails with WHAT otherwise.
e2e_wait_until() {
    local what=$1 end
    shift
    end=$(e2e_deadline)
    until "$@"; do
        e2e_before "$end" || e2e_fail "$what"
        sleep 0.05
    done
}

# e2e_wait_new_instance TITLE OLD-PID: waits for a window TITLE of a process other than OLD-PID
# (the restarted program) and tracks it for the cleanup; its pid is in E2E_NEW_PID and the
# window in E2E_NEW_WID. Call it directly, not as $(...).
e2e_wait_new_instance() {
    E2E_NEW_WID=$(e2e_wait_window "$1" "$E2E_TIMEOUT" --any-pid)
    E2E_NEW_PID=$(xdotool getwindowpid "$E2E_NEW_WID")
    e2e_track_pid "$E2E_NEW_PID"
    [ "$E2E_NEW_PID" != "$2" ] || e2e_fail "no new instance came up (still process $2)"
}

# e2e_program_titles: the titles of the program's visible windows, one a line.
e2e_program_titles() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$E2E_PID" --name "" 2>/dev/null || true); do
        xdotool getwindowname "$id" 2>/dev/null || true
    done
}

e2e_window_title() { xdotool getwindowname "$1"; }

e2e_activate() { timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }

# e2e_close_window WID [--anyway]: a close request through the window manager (Alt+F4 on the
# active window). With --anyway the key goes after a few seconds even when the window never took
# the activation (a program busy with a fault report).
e2e_close_window() {
    local end
    if [ "${2:-}" = --anyway ]; then end=$(e2e_deadline 5); else end=$(e2e_deadline); fi
    # The key goes to whichever window is active: under load the activation can come late.
    until e2e_activate "$1"; [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
        if ! e2e_before "$end"; then
            [ "${2:-}" = --anyway ] && break
            e2e_fail "window $1 did not become active for the close request"
        fi
        sleep 0.1
    done
    xdotool key --clearmodifiers alt+F4
}

e2e_key() { xdotool key --clearmodifiers "$@"; }
e2e_type() { xdotool type --delay 40 --clearmodifiers -- "$1"; }
# e2e_click_search_field WID: the program gives no control the focus at start-up; a click puts it
# into the search field (120,50 in the layout, below a menu bar of about 20 pixels).
e2e_click_search_field() { xdotool mousemove --window "$1" 150 82 click 1; }

# e2e_screenshot NAME [WID]: the whole screen, or one window with its frame, as
# $E2E_ARTIFACTS/NAME.png; prints the path.
e2e_screenshot() {
    local file="$E2E_ARTIFACTS/$1.png"
    if [ -n "${2:-}" ]; then
        timeout "$E2E_TIMEOUT" import -frame -window "$2" "$file" || e2e_fail "screenshot $1 failed"
    else
        timeout "$E2E_TIMEOUT" import -window root "$file" || e2e_fail "screenshot $1 failed"
    fi
    echo "$file"
}

# e2e_pixel FILE X Y: prints "R G B" (0-255) of one pixel of a picture.
e2e_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n '2s/^[^(]*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
        awk '{ printf "%d %d %d\n", $1, $2, $3 }'
}

# e2e_blue_bands SHOT X: the runs of pure highlight blue down the pixel column X, as "TOP BOTTOM".
e2e_blue_bands() {
    convert "$1" -crop "1x$(identify -format %h "$1")+$2+0" +repage -depth 8 txt:- |
        awk -F'[ :,()]+' 'NR > 1 {
            y = $2; blue = ($3 == 0 && $4 == 0 && $5 == 255)
            if (blue && !inside) { top = y; inside = 1 }
            if (!blue && inside) { print top, y - 1; inside = 0 }
        } END { if (inside) print top, y }'
}

# e2e_wait_for_bands NAME X COUNT: screenshots until COUNT blue bands show (the search is
# synchronous, the repaint follows on the next paint); prints the shot's path.
e2e_wait_for_bands() {
    local shot end
    end=$(e2e_deadline)
    while :; do
        shot=$(e2e_screenshot "$1")
        [ "$(e2e_blue_bands "$shot" "$2" | wc -l)" -eq "$3" ] && break
        e2e_before "$end" || e2e_fail "$1: expected $3 highlighted rows, saw: $(e2e_blue_bands "$shot" "$2" | tr '\n' ';')"
        sleep 0.2
    done
    echo "$shot"
}

# e2e_memmem_statement SOURCE: the statement number of the search's one memmem call, as the
# report of a fault inside memmem shows it (with the build folder's table when there is one).
e2e_memmem_statement() {
    local calls table_args=()
    calls=$(grep -n 'memmem(' "$1/catalogue/text_rules.cpp" | cut -d: -f1)
    [ "$(grep -c . <<<"$calls")" = 1 ] || e2e_fail "expected one memmem call in the search, found: $calls"
    [ -f fault/tarvisto_program_statements.txt ] && table_args=(--table fault/tarvisto_program_statements.txt)
    "$1/tools/statement-line" "${table_args[@]}" "catalogue/text_rules.cpp:$calls"
}

# e2e_write_catalogue FILE LINE...: a catalogue in Windows-1252 with CR LF line ends.
e2e_write_catalogue() {
    local file=$1
    shift
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t WINDOWS-1252 >"$file"
}

# e2e_window_geometry WID: prints "X Y WIDTH HEIGHT" of a window's inner area on the screen.
e2e_window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# e2e_inner_area WID WIDTH HEIGHT: prints "X Y WIDTH HEIGHT" of the window's inner area of that
# size on the screen. Where the window draws its own frame (a window manager that would keep
# buttons on its title bar, or none at all), its X window is larger: the border is as wide at
# the sides as at the bottom, and the rest at the top is its own title bar.
e2e_inner_area() {
    local x y w h side
    read -r x y w h < <(e2e_window_geometry "$1")
    side=$(((w - $2) / 2))
    [ "$side" -lt 0 ] && side=0
    echo "$((x + side)) $((y + h - $3 - side)) $2 $3"
}

# e2e_wait_exit [SECONDS]: waits for the program to end; its exit code is in E2E_EXIT_CODE.
# e2e_dump_threads PID: where every thread of a program that hangs is, into the log and
# threads.txt, so that a hang seen once can be told from its stacks.
e2e_dump_threads() {
    command -v gdb >/dev/null || return 0
    timeout 30 gdb -p "$1" -batch -nx -ex "thread apply all bt 12" \
        >"$E2E_ARTIFACTS/threads.txt" 2>&1 || true
    grep -E '^(Thread|#)' "$E2E_ARTIFACTS/threads.txt" | head -80 | while IFS= read -r line; do
        e2e_log "  $line"
    done
}

e2e_wait_exit() {
    local secs=${1:-$E2E_TIMEOUT} end rc=0
    end=$(e2e_deadline "$secs")
    while e2e_alive "$E2E_PID"; do
        if ! e2e_before "$end"; then
            e2e_dump_threads "$E2E_PID"
            e2e_fail "the program did not end within $secs s"
        fi
        sleep 0.05
    done
    wait "$E2E_PID" 2>/dev/null || rc=$?
    E2E_PID=""
    # shellcheck disable=SC2034  # read by the scripts that source the harness
    E2E_EXIT_CODE=$rc
}

# e2e_track_pid PID: a process the test did not start itself (a restarted instance) that the
# cleanup must end as well.
e2e_track_pid() { E2E_EXTRA_PIDS+=("$1"); }

# e2e_stray_pids: processes working in one of this test's folders (a restarted instance, the
# companion) that the harness did not start itself.
e2e_stray_pids() {
    local dir pid cwd
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
        cwd=$(readlink "$dir/cwd" 2>/dev/null) || continue
        case "$cwd" in "$E2E_TMP"/*) echo "$pid" ;; esac
    done
}

# e2e_install_url_recorder: the program's desktop handler for mailto:, http: and https: writes
# each address it is given as one line of $E2E_TMP/opened-urls (read it with e2e_opened_urls).
e2e_install_url_recorder() {
    local xdg="$E2E_TMP/xdg"
    mkdir -p "$xdg/data/applications" "$xdg/config" "$xdg/bin"
    cat >"$xdg/bin/record-url" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$E2E_TMP/opened-urls"
EOF
    chmod +x "$xdg/bin/record-url"
    cat >"$xdg/data/applications/tarvisto-e2e-recorder.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=URL recorder
Exec=$xdg/bin/record-url %u
MimeType=x-scheme-handler/mailto;x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
EOF
    E2E_PROGRAM_ENV+=(XDG_DATA_HOME="$xdg/data" XDG_CONFIG_HOME="$xdg/config"
        XDG_DATA_DIRS="$xdg/data" XDG_CURRENT_DESKTOP= DESKTOP_SESSION= BROWSER=)
    local scheme
    for scheme in mailto http https; do
        env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
            XDG_DATA_HOME="$xdg/data" XDG_CONFIG_HOME="$xdg/config" XDG_DATA_DIRS="$xdg/data" \
            xdg-mime default tarvisto-e2e-recorder.desktop "x-scheme-handler/$scheme"
    done
    : >"$E2E_TMP/opened-urls"
}

# e2e_opened_urls [COUNT [SECONDS]]: waits until at least COUNT addresses were recorded, then
# prints them all.
e2e_opened_urls() {
    local want=${1:-0} end
    end=$(e2e_deadline "${2:-$E2E_TIMEOUT}")
    while [ "$(wc -l <"$E2E_TMP/opened-urls")" -lt "$want" ]; do
        e2e_before "$end" || break
        sleep 0.1
    done
    cat "$E2E_TMP/opened-urls"
}

e2e_stop_pid() { # PID: TERM, a bounded wait, then KILL
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 30); do
        e2e_alive "$pid" || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

e2e_cleanup() {
    local rc=$? pid hook
    trap - EXIT INT TERM HUP
    set +e
    for hook in "${E2E_CLEANUP_HOOKS[@]}"; do
        "$hook"
    done
    e2e_stop_pid "$E2E_PID"
    for pid in "${E2E_EXTRA_PIDS[@]}"; do
        e2e_stop_pid "$pid"
    done
    if [ -n "$E2E_TMP" ]; then
        for pid in $(e2e_stray_pids); do
            e2e_stop_pid "$pid"
        done
    fi
    e2e_stop_pid "$E2E_TRAY_PID"
    e2e_stop_pid "$E2E_WM_PID"
    e2e_stop_pid "$E2E_XVFB_PID"
    e2e_stop_pid "$E2E_BUS_PID"
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    if [ "$rc" = 0 ]; then
        e2e_log "passed"
    fi
    exit "$rc"
}
