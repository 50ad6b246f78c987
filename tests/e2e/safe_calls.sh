#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Carrying on close behind the fault, in the real, unmodified program: a preloaded library
# faults once inside the call that reads the search field, once inside one memmem of the search
# (each abandons the search's matching, not the search), and once inside the layer's own text
# drawing (which abandons that paint). Each time the report comes up, No
# and No let the program go on, and the screenshots show the search finished ("Status: Fertig"
# with the done icon, the colours of what it could do) and everything drawn whole, with no
# warning from Qt about painters left active.
#
# Run by ctest in the build folder. TARVISTO_FAULT_ONCE_PRELOAD names the library when it is
# not the build's tests/fault/libtarvisto_fault_once.so.
source "$(dirname "$0")/harness.sh"

e2e_begin safe_calls
e2e_require_stage
preload=${TARVISTO_FAULT_ONCE_PRELOAD:-$PWD/tests/fault/libtarvisto_fault_once.so}
[ -f "$preload" ] || e2e_fail "no preload library at $preload (build tarvisto_fault_once)"

e2e_start_display
# Rows: 0 CPU, 1 cpu, 2 CPU-Cache, 3 Cpu, 4 GPU; "c" finds rows 0, 2 and 3.
e2e_prepare_workdir
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" \
    CPU "Hauptprozessor" cpu "klein geschrieben" CPU-Cache "Zwischenspeicher" \
    Cpu "gemischt" GPU "Grafikprozessor"
flags="$E2E_TMP/flags"
mkdir -p "$flags"
E2E_PROGRAM_ENV+=(LD_PRELOAD="$preload" TARVISTO_FAULT_ONCE="$flags")
e2e_start_program
wid=$(e2e_wait_window "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")")
read -r wx wy _ wh < <(e2e_window_geometry "$wid")
column=$((wx + 430)) # inside cell 1 of the list
sleep 0.5

# status_field SHOT OUT: the picture of status field 0 (icon and text) cut out of a screenshot.
status_field() {
    convert "$1" -crop "96x18+$((wx + 2))+$((wy + wh - 20))" +repage "$2"
}
# After start-up the field shows "Status: Fertig" with the done icon: what a finished search shows.
status_field "$(e2e_screenshot started)" "$E2E_ARTIFACTS/status-done.png"
# status_is_done NAME: a new screenshot NAME shows the field as it is after start-up.
status_is_done() {
    status_field "$(e2e_screenshot "$1")" "$E2E_ARTIFACTS/status-now.png"
    [ "$(compare -metric AE "$E2E_ARTIFACTS/status-done.png" "$E2E_ARTIFACTS/status-now.png" \
        null: 2>&1)" = 0 ]
}

# expect_carried_on NAME BANDS WHAT: after the report and No, No: the flag was used up, the
# program runs, the list shows BANDS highlighted rows and the status field the finished search.
expect_carried_on() {
    e2e_answer_box "$E2E_REPORT_BOX" Escape
    e2e_answer_box "$E2E_SEND_BOX" Escape
    [ -z "$(ls -A "$flags")" ] || e2e_fail "$3: the preloaded fault did not happen ($(ls "$flags"))"
    e2e_alive "$E2E_PID" || e2e_fail "$3: the program ended"
    e2e_wait_for_bands "$1" "$column" "$2" >/dev/null
    e2e_wait_until "$3: the status field does not show \"Status: Fertig\" with the done icon" \
        status_is_done "$1"
    e2e_log "ok: $3"
}

# --- A fault while the search reads the search field: no text, so no row matches -----------
e2e_activate "$wid"
xdotool mousemove --window "$wid" 150 82 click 1
touch "$flags/text"
e2e_type "c"
expect_carried_on after-text-fault 0 "a fault reading the search field ends the search with no match"
# The same search without a fault finds its three rows.
xdotool mousemove --window "$wid" 280 82 click 1
e2e_wait_for_bands searched-again "$column" 3 >/dev/null

# --- A fault inside the second memmem of a search: the first match stays highlighted --------
e2e_activate "$wid"
xdotool mousemove --window "$wid" 150 82 click 1
e2e_key ctrl+a BackSpace
e2e_wait_for_bands emptied "$column" 0 >/dev/null
echo "C 2" >"$flags/memmem"
e2e_type "c"
expect_carried_on after-memmem-fault 1 "a fault in one memmem ends that search with the match before it"

# --- A fault inside the layer's text drawing: the next paint is whole -----------------------
touch "$flags/drawText"
e2e_type "p"
# "CP" finds rows 0 and 2.
expect_carried_on after-paint-fault 2 "a fault inside drawing text leaves the next paint whole"
e2e_screenshot after-paint-fault-window "$wid" >/dev/null

e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"
warnings=$(grep -E "painter|Painter|endPaint|Recursive repaint" "$E2E_ARTIFACTS/program-1.log" || true)
[ -z "$warnings" ] || e2e_fail "Qt warned: $warnings"
e2e_log "ok: no warning from Qt about painting"
