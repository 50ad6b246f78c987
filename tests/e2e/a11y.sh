# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader sees it: a private session bus with the AT-SPI registry, the
# real program with its accessibility bridge on, its tree and events read with pyatspi
# (tests/e2e/a11y_probe.py). Names, roles and relations of the main window; each search marks
# the matching rows' cells and is announced once with its count on the focused search field;
# the status field is named by its text; the information window opens from its menu item as a
# modal dialog whose links are links with a press action that opens the address.
source "$(dirname "$0")/harness.sh"

cache_value() { # NAME
    sed -n "s/^$1:[A-Z]*=//p" CMakeCache.txt 2>/dev/null | head -n1
}
homepage=${TARVISTO_HOMEPAGE_ADDRESS:-$(cache_value TARVISTO_HOMEPAGE_ADDRESS)}
probe="$(dirname "$0")/a11y_probe.py"
# Debian's interpreter: pyatspi comes as a Debian package.
python=/usr/bin/python3

# a11y_bus_pids: the session bus, the accessibility bus and its registry. Bus activation leaves
# them no parent in this test; they are known by the runtime folder they were given.
a11y_bus_pids() {
    local dir
    for dir in /proc/[0-9]*; do
        case "$(cat "$dir/comm" 2>/dev/null)" in
        dbus-daemon | at-spi-bus-laun | at-spi2-registr) ;;
        *) continue ;;
        esac
        if { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$E2E_TMP/runtime"; then
            echo "${dir#/proc/}"
        fi
    done
}

a11y_on_exit() {
    local status=$? pid
    set +e
    for pid in $(a11y_bus_pids); do
        e2e_stop_pid "$pid"
    done
    # The harness's cleanup reads the test's exit status.
    (exit "$status")
    e2e_cleanup
}

# a11y_start_bus: a session bus of the test's own, with the accessibility bus launched on it.
a11y_start_bus() {
    local tool
    for tool in dbus-launch dbus-send "$python"; do
        command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps installs it)"
    done
    "$python" -c 'import pyatspi' 2>/dev/null || e2e_fail "pyatspi is missing (tools/install-deps)"
    [ -x /usr/libexec/at-spi-bus-launcher ] || e2e_fail "at-spi2-core is missing (tools/install-deps)"
    mkdir -p -m 700 "$E2E_TMP/runtime"
    # The accessibility bus puts its socket here, not in the caller's home.
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    local vars
    vars=$(timeout "$E2E_TIMEOUT" dbus-launch --sh-syntax) || e2e_fail "dbus-launch failed"
    eval "$vars"
    trap a11y_on_exit EXIT
    # Qt joins an accessibility bus that is already up; a desktop starts it at login.
    timeout "$E2E_TIMEOUT" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || e2e_fail "no accessibility bus"
    e2e_log "session bus $DBUS_SESSION_BUS_ADDRESS with the accessibility bus"
}

probe() { # COMMAND [ARGUMENT]: the probe's checks, logged; fails the test when they fail
    local log="$E2E_ARTIFACTS/probe-$1.log"
    if ! timeout 120 "$python" "$probe" "$main_title" "$@" >"$log" 2>&1; then
        cat "$log" >&2
        e2e_fail "probe $1 failed (see $log)"
    fi
    sed "s/^/[$E2E_NAME] /" "$log" >&2
}

e2e_begin a11y
[ -n "$homepage" ] || e2e_fail "the build's homepage address is unknown"
e2e_start_display
a11y_start_bus
e2e_install_url_recorder
e2e_prepare_workdir
printf '%s\r\n' CPU Hauptprozessor CPU-Cache "Zwischenspeicher des Prozessors" GPU Grafikprozessor \
    RAM Arbeitsspeicher ROM Festwertspeicher >"$E2E_WORK/Einstellungen/Abkürzungen.ini"
main_title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"

E2E_PROGRAM_ENV+=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
e2e_start_program
wid=$(e2e_wait_window "$main_title")
e2e_activate "$wid"

probe main
e2e_key Tab # no control has the focus at start-up: the user tabs into the search field
probe search
probe tree "$E2E_ARTIFACTS/tree-after-search.txt"
e2e_screenshot after-search >/dev/null

probe info "$homepage" "$E2E_ARTIFACTS/tree-info.txt"
e2e_expect_eq "$(e2e_opened_urls 1)" "$homepage" "address opened by the link's press action"
e2e_screenshot info >/dev/null

e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"
