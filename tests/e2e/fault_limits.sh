#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program at the edges of its resources: standard error a pipe whose reader has gone
# (with XDG_RUNTIME_DIR unset, so that the toolkit warns before any window), and an
# address-space limit with a catalogue of 1,000,000 entries. Neither ends the program other
# than through its orderly end or an end with exit code 0, and neither hangs: a close request
# ends it, after a report where one comes.
#
# Run by ctest in the build folder.
source "$(dirname "$0")/harness.sh"

e2e_begin fault_limits
e2e_require_stage
e2e_start_display

# --- A reader of standard error that went away --------------------------------------------------
e2e_prepare_workdir
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
(
    cd "$E2E_WORK"
    # Standard error: a pipe whose read end is closed before the program starts.
    exec env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 python3 -c '
import os, sys
read_end, write_end = os.pipe()
os.close(read_end)
os.dup2(write_end, 2)
os.execv(sys.argv[1], sys.argv[1:])' "$E2E_WORK/Tarvisto"
) </dev/null >/dev/null &
E2E_PID=$!
wid=$(e2e_wait_window "$title")
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code with standard error a broken pipe"

# --- An address-space limit with a million entries ---------------------------------------------
catalogue="$E2E_TMP/million.ini"
awk 'BEGIN { for (i = 1; i <= 1000000; i++) printf "A%07d\r\nEintrag Nummer %d\r\n", i, i }' >"$catalogue"
for megabytes in ${TARVISTO_LIMITS:-200 400}; do
    e2e_prepare_workdir
    cp "$catalogue" "$E2E_WORK/Einstellungen/Abkürzungen.ini"
    limited="$E2E_TMP/limited-$megabytes"
    printf '#!/bin/sh\nexec prlimit --as=%d "%s/Tarvisto"\n' "$((megabytes << 20))" "$E2E_WORK" >"$limited"
    chmod +x "$limited"
    e2e_start_program "$limited"
    # A close request once the window is up; every report that comes is answered No, No.
    closed=no reports=0
    end=$(e2e_deadline 90)
    while e2e_alive "$E2E_PID"; do
        e2e_before "$end" || e2e_fail "$megabytes MB: the program did not end within 90 s"
        if e2e_window_shown "$E2E_REPORT_BOX"; then
            e2e_log "$megabytes MB: a report"
            e2e_screenshot "limit-$megabytes-report" >/dev/null
            e2e_answer_box "$E2E_REPORT_BOX" Escape
            reports=$((reports + 1))
        elif e2e_window_shown "$E2E_SEND_BOX"; then
            # The close request may have reached the first box, which closing answers No.
            e2e_answer_box "$E2E_SEND_BOX" Escape
        elif [ "$closed" = no ] && wid=$(e2e_windows_named "$title" | head -n1) && [ -n "$wid" ]; then
            e2e_screenshot "limit-$megabytes" >/dev/null
            e2e_close_window "$wid" --anyway
            closed=yes
        fi
        sleep 0.1
    done
    e2e_log "$megabytes MB: window closed: $closed, reports answered: $reports"
    e2e_wait_exit 60
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code under an address-space limit of $megabytes MB"
done
