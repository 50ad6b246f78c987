# SPDX-License-Identifier: GPL-3.0-or-later
# The program under a real XSMP session manager (tests/session/xsmp_manager, built with libSM):
# it tells the manager never to restart it; a logout (save with shutdown, then "die") and the
# manager going away without a word (as gnome-session does at the end of a session) both end it
# through its orderly end with exit code 0, never through libICE's exit(); a session saved
# without a logout leaves it running. Started as a session restores a client ("-session ID"), it
# ends at once with exit code 0 and shows no window.
source "$(dirname "$0")/harness.sh"

e2e_begin session_manager
e2e_require_stage
manager_tool=$PWD/tests/session/xsmp_manager
[ -x "$manager_tool" ] || e2e_fail "no session manager for the test at $manager_tool (build the target xsmp_manager)"
e2e_start_display

MANAGER_PID=""
# start_manager MODE: the manager for the next program run; its log in $E2E_ARTIFACTS/manager-MODE.log.
start_manager() {
    local address_file="$E2E_TMP/manager-$1.address" end
    "$manager_tool" "$1" "$address_file" </dev/null >"$E2E_ARTIFACTS/manager-$1.log" 2>&1 &
    MANAGER_PID=$!
    e2e_track_pid "$MANAGER_PID"
    end=$(e2e_deadline)
    until [ -s "$address_file" ]; do
        e2e_before "$end" || e2e_fail "the session manager did not come up"
        sleep 0.05
    done
    E2E_PROGRAM_ENV=(SESSION_MANAGER="$(head -n1 "$address_file")")
}
manager_said() { grep -qx "$2" "$E2E_ARTIFACTS/manager-$1.log"; }
# log_out: the user ends the session now.
log_out() { kill -USR1 "$MANAGER_PID"; }

# expect_never_restarted MODE: the client's restart hint is SmRestartNever (3).
expect_never_restarted() {
    e2e_wait_until "the program gave the manager no restart hint" manager_said "$1" "property RestartStyleHint 3"
    e2e_log "ok: the program asks never to be restarted by the session ($1)"
}

expect_clean_exit() {
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code ($1)"
    if grep -q "ICE default IO error handler" "$E2E_ARTIFACTS/program-$E2E_RUNS.log"; then
        e2e_fail "libICE's default handler ended the program ($1)"
    fi
}

e2e_prepare_workdir
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"

# --- A logout: save with shutdown, then die ----------------------------------------------------
start_manager die
e2e_start_program
e2e_wait_window "$title" >/dev/null
expect_never_restarted die
log_out
e2e_wait_exit
expect_clean_exit "logout"
e2e_wait_until "the manager saw no orderly goodbye" manager_said die closed
e2e_log "ok: the program closed its side of the connection after \"die\""

# --- The manager goes away ---------------------------------------------------------------------
start_manager drop
e2e_start_program
e2e_wait_window "$title" >/dev/null
expect_never_restarted drop
log_out
e2e_wait_exit
expect_clean_exit "the manager's connection broke"

# --- A save without a logout changes nothing ---------------------------------------------------
start_manager restart
e2e_start_program
wid=$(e2e_wait_window "$title")
expect_never_restarted restart
log_out
e2e_wait_until "the session manager did not finish its save" manager_said restart save-complete
sleep 0.5
e2e_alive "$E2E_PID" || e2e_fail "the program ended after a save without a logout"
e2e_window_shown "$title" || e2e_fail "the window went away after a save without a logout"
e2e_log "ok: a save without a logout leaves the program running"
e2e_activate "$wid"
e2e_key Escape
e2e_wait_exit
expect_clean_exit "Esc after the save"
e2e_wait_until "the manager saw no orderly goodbye after Esc" manager_said restart closed

# --- Started as a session restores its clients ---------------------------------------------------
E2E_PROGRAM_ENV=()
(
    cd "$E2E_WORK"
    exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_TMP/runtime" ./Tarvisto -session 10d7a3c2f5e41a000163000000001_1
) </dev/null >"$E2E_ARTIFACTS/restored.log" 2>&1 &
E2E_PID=$!
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of a start that restores a session"
e2e_expect_eq "$(e2e_windows_named "$title" --any-pid | wc -l)" 0 "windows after a start that restores a session"
