#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Faults behind which the real, unmodified program cannot simply go on, planted by a preloaded
# library (tests/fault/fault_planted.c): in the toolkit's painting of the list, once and on
# every paint; on the toolkit's X event thread; on a thread the program did not start (a null
# read, a used-up stack, heap corruption); heap corruption and a faulting allocator holding its
# lock on the program's own thread; a widget's destructor while the program ends. Every fault
# brings the report, which the report process shows without touching the program's broken
# state; the program then goes on where it can, and otherwise ends with exit code 0 or
# restarts, as the user answers. A termination signal while a box is open ends the program
# once the box is answered. No case hangs.
#
# Run by ctest in the build folder. TARVISTO_FAULT_PLANTED_PRELOAD names the library when it is
# not the build's tests/fault/libtarvisto_fault_planted.so.
source "$(dirname "$0")/harness.sh"

e2e_begin fault_cases
e2e_require_stage
preload=${TARVISTO_FAULT_PLANTED_PRELOAD:-$PWD/tests/fault/libtarvisto_fault_planted.so}
[ -f "$preload" ] || e2e_fail "no preload library at $preload (build tarvisto_fault_planted)"

e2e_start_display
plant="$E2E_TMP/plant"
mkdir -p "$plant"

# start_planted: a fresh run of the program with the library preloaded; its window is $wid.
start_planted() {
    e2e_prepare_workdir
    E2E_PROGRAM_ENV=(LD_PRELOAD="$preload" TARVISTO_PLANT="$plant")
    e2e_install_url_recorder
    e2e_start_program
    title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
    wid=$(e2e_wait_window "$title")
}

# search TEXT: types TEXT into the search field, replacing what it holds.
search() {
    e2e_activate "$wid"
    e2e_click_search_field "$wid"
    e2e_key ctrl+a
    e2e_type "$1"
}

# answer_no_no: No to restarting, No to sending, for the report that is up or coming.
answer_no_no() {
    e2e_answer_box "$E2E_REPORT_BOX" Escape
    e2e_answer_box "$E2E_SEND_BOX" Escape
}

# expect_ended_with_zero WHAT: the program ended (within the harness's timeout) with exit code 0.
expect_ended_with_zero() {
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after $1"
}

# expect_painted_whole WHAT: the program carries on, with no warning from Qt about painting.
expect_no_paint_warnings() {
    local warnings
    warnings=$(grep -E "painter|Painter|endPaint|Recursive repaint" "$E2E_ARTIFACTS/program-$E2E_RUNS.log" || true)
    [ -z "$warnings" ] || e2e_fail "$1: Qt warned: $warnings"
}

column=430 # inside cell 1 of the list, from the window's left edge

# --- 1. One fault in the toolkit's drawing of a list cell ------------------------------------
start_planted
read -r wx _ _ _ < <(e2e_window_geometry "$wid")
touch "$plant/paint"
search "cd"
answer_no_no
e2e_alive "$E2E_PID" || e2e_fail "the program ended after a fault in painting"
# The list is painted whole again and still recoloured by the next search.
search "ipv"
e2e_wait_for_bands paint-once-after "$((wx + column))" 2 >/dev/null
expect_no_paint_warnings "a fault in painting"
e2e_log "ok: one fault in the list's painting is reported and the list is painted again"

# --- 1. A fault on every paint; a termination signal while the box is open -------------------
touch "$plant/paint-always"
search "cd"
answer_no_no
# The one repaint after a fault faults too; then the list waits for the next change.
e2e_wait_box "$E2E_REPORT_BOX" >/dev/null
kill -TERM "$E2E_PID"
e2e_wait_until "the program ended while the box was open" e2e_alive "$E2E_PID"
e2e_window_shown "$E2E_REPORT_BOX" || e2e_fail "the box went away on SIGTERM"
rm -f "$plant/paint-always"
answer_no_no
expect_ended_with_zero "SIGTERM while a report was open"
e2e_log "ok: a fault on every paint brings no loop, and SIGTERM ends the program once answered"

# --- 2. A fault on the toolkit's X event thread: report, then the restart ----------------------
start_planted
old=$E2E_PID
touch "$plant/xcb"
# An event for the X thread to wait for.
xdotool mousemove --window "$wid" 200 200
e2e_answer_box "$E2E_REPORT_BOX" Return
e2e_answer_box "$E2E_SEND_BOX" Escape
expect_ended_with_zero "a fault on the X event thread"
e2e_wait_new_instance "$title" "$old"
e2e_log "ok: a fault on the X event thread is reported and the program restarts ($E2E_NEW_PID)"
e2e_close_window "$E2E_NEW_WID"
end=$(e2e_deadline)
while e2e_alive "$E2E_NEW_PID"; do
    e2e_before "$end" || e2e_fail "the restarted instance did not end on a close request"
    sleep 0.05
done

# --- 2. SIGSEGV sent to the X event thread: report, and the program goes on ------------------
start_planted
read -r wx _ _ _ < <(e2e_window_geometry "$wid")
xcb_thread=$(grep -l '^QXcbEventQueue$' /proc/"$E2E_PID"/task/*/comm | head -n1 | cut -d/ -f5)
[ -n "$xcb_thread" ] || e2e_fail "no thread QXcbEventQueue in the program"
python3 -c 'import ctypes, signal, sys
libc = ctypes.CDLL(None, use_errno=True)
sys.exit(libc.syscall(234, int(sys.argv[1]), int(sys.argv[2]), signal.SIGSEGV))' \
    "$E2E_PID" "$xcb_thread"
answer_no_no
search "ipv"
e2e_wait_for_bands sent-to-x-thread "$((wx + column))" 2 >/dev/null
e2e_close_window "$wid"
expect_ended_with_zero "SIGSEGV sent to the X event thread"
e2e_log "ok: SIGSEGV sent to the X event thread is reported and the program goes on"

# --- 3, 8, 4. Faults on a thread the program did not start ------------------------------------
# plant file, description in the mail (percent-encoded), what it is
overflow="Stack%20overflow.Can%20occur%20during%20errant%20recursion%2C%20or%20when%20a%20function%20creates%20a%20particularly%20large%20array%20on%20the%20stack."
access="An%20attemped%20read%20or%20write%20to%2Ffrom%20an%20address%20to%20which%20that%20process%20isn%27t%20allowed"
foreign=(
    "thread-overflow|$overflow|a foreign thread's stack overflow"
    "thread-null|$access|a null read on a foreign thread"
    "thread-double-free|UNKNOWN%20Error|heap corruption on a foreign thread"
)
for entry in "${foreign[@]}"; do
    IFS='|' read -r file description what <<<"$entry"
    start_planted
    touch "$plant/$file"
    e2e_answer_box "$E2E_REPORT_BOX" Escape
    e2e_answer_box "$E2E_SEND_BOX" Return
    mail=$(e2e_opened_urls 1)
    e2e_expect_eq "$(echo "$mail" | sed -n 's/.*Beschreibung:%20\(.*\)%0D%0AZeilennummer.*/\1/p')" \
        "$description" "description of $what"
    expect_ended_with_zero "$what"
    e2e_log "ok: $what is reported, then the program ends with 0"
done

# --- 8. A termination signal while a foreign thread's report is open -------------------------
start_planted
touch "$plant/thread-null"
e2e_wait_box "$E2E_REPORT_BOX" >/dev/null
kill -TERM "$E2E_PID"
e2e_wait_until "the program ended while the box was open" e2e_alive "$E2E_PID"
answer_no_no
expect_ended_with_zero "SIGTERM while a foreign thread's report was open"
e2e_log "ok: SIGTERM while a foreign thread's report is open ends the program once answered"

# --- 4. Heap corruption and a locked allocator on the program's own thread -------------------
start_planted
touch "$plant/double-free"
search "c"
answer_no_no
expect_ended_with_zero "heap corruption on the program's thread"
e2e_log "ok: heap corruption on the program's thread is reported, then the program ends with 0"

start_planted
touch "$plant/malloc-fault"
e2e_wait_until "the library did not take up malloc-fault" test ! -e "$plant/malloc-fault"
# Something for the program's thread to allocate for.
xdotool mousemove --window "$wid" 200 200 mousemove --window "$wid" 250 250
answer_no_no
expect_ended_with_zero "a fault inside the allocator holding its lock"
e2e_log "ok: a fault holding the allocator's lock is reported, then the program ends with 0"

# --- 9. A fault in a widget's destructor while the program ends -------------------------------
start_planted
touch "$plant/destructor"
e2e_close_window "$wid"
expect_ended_with_zero "a fault in a destructor while ending"
[ ! -e "$plant/destructor" ] || e2e_fail "the destructor's fault was not set off"
e2e_log "ok: a fault in a destructor while the program ends still ends it with 0"
