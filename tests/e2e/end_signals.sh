#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The signals that ask a program to end (SIGTERM from kill or a session manager, SIGHUP when
# the session logs out, SIGINT from Ctrl+C in the terminal that started it) end the real
# program the orderly way, like a close request: exit code 0 and no tray icon left behind. No
# fault is counted for them. A signal ignored by whoever started the program stays ignored.
source "$(dirname "$0")/harness.sh"

e2e_begin end_signals
e2e_require_stage
e2e_start_display --tray

one_icon() { [ "$(e2e_tray_icons | grep -c .)" = 1 ]; }
no_icon() { [ -z "$(e2e_tray_icons)" ]; }

# start_with ENV-OPTIONS...: starts the program through env with these options; a job started
# in the background by a script has SIGINT ignored, which a terminal's program does not.
start_with() {
    e2e_prepare_workdir
    local wrapper="$E2E_WORK/run-with-signals"
    printf '#!/bin/sh\nexec env %s "%s"\n' "$*" "$E2E_WORK/Tarvisto" >"$wrapper"
    chmod +x "$wrapper"
    e2e_start_program "$wrapper"
    wid=$(e2e_wait_window "$title")
    e2e_wait_until "no tray icon came up" one_icon
}

title="Tarvisto $(e2e_version_of "$TARVISTO_STAGE/Tarvisto")"
for signal in TERM HUP INT; do
    start_with --default-signal=INT,HUP,TERM
    kill -s "$signal" "$E2E_PID"
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after SIG$signal"
    e2e_wait_until "a tray icon stayed behind after SIG$signal" no_icon
    e2e_log "ok: no tray icon left after SIG$signal"
done

# Started as nohup starts it: SIGHUP changes nothing, the program still answers, and SIGTERM
# still ends it.
start_with --default-signal=INT,TERM --ignore-signal=HUP
kill -s HUP "$E2E_PID"
sleep 1
e2e_alive "$E2E_PID" || e2e_fail "an ignored SIGHUP ended the program"
e2e_activate "$wid"
e2e_type "cd"
sleep 0.5
e2e_screenshot after-ignored-hup >/dev/null
kill -s TERM "$E2E_PID"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after SIGTERM with SIGHUP ignored"
e2e_wait_until "a tray icon stayed behind" no_icon
