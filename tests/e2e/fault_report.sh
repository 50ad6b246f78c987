#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The error report of the real, unmodified program: a preloaded library makes memmem, which the
# search calls, fault when it is asked for "CRASH", and makes opening two of the pictures fault
# during start-up. Start-up goes on without a box; the first report counts those two silent
# faults as well and shows the description and the line of the search's own statement; No and
# No let the program carry on and search again; Yes to sending hands the expected mailto:
# address to the desktop's handler; Yes to restarting starts a new instance and the old one
# ends with exit code 0.
#
# Run by ctest in the build folder. TARVISTO_FAULT_PRELOAD names the library when it is not
# the build's tests/fault/libtarvisto_fault_on_search.so.
source "$(dirname "$0")/harness.sh"

cache_value() { # NAME: a value from the build folder's CMakeCache.txt
    sed -n "s/^$1:[A-Z]*=//p" CMakeCache.txt 2>/dev/null | head -n1
}

e2e_begin fault_report
e2e_require_stage
preload=${TARVISTO_FAULT_PRELOAD:-$PWD/tests/fault/libtarvisto_fault_on_search.so}
[ -f "$preload" ] || e2e_fail "no preload library at $preload (build tarvisto_fault_on_search)"
source_root=${TARVISTO_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
report=${TARVISTO_REPORT_ADDRESS:-$(cache_value TARVISTO_REPORT_ADDRESS)}
[ -n "$report" ] || e2e_fail "the report address of the build is unknown"

line=$(e2e_memmem_statement "$source_root")
e2e_log "the search's memmem call is statement $line"


e2e_start_display
e2e_prepare_workdir
e2e_install_url_recorder
E2E_PROGRAM_ENV+=(LD_PRELOAD="$preload" TARVISTO_FAULT_ON_OPEN="Laden.ico:Banner.bmp")
e2e_start_program
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
wid=$(e2e_wait_window "$title")
# The pictures load before the window opens: their faults are behind us, and silent.
if e2e_window_shown "$E2E_REPORT_BOX"; then
    e2e_fail "a fault during start-up brought up a box"
fi
e2e_log "ok: start-up went on past two faults without a box"
e2e_screenshot started >/dev/null

# search_crash: types the text that makes the search fault, replacing what the field holds.
search_crash() {
    e2e_activate "$wid"
    e2e_click_search_field "$wid"
    e2e_key ctrl+a
    e2e_type "crash"
}


# --- The first fault after start-up: the box, then No and No -------------------------------------------------
search_crash
box=$(e2e_wait_box "$E2E_REPORT_BOX")
e2e_screenshot first-report >/dev/null
e2e_screenshot first-report-box "$box" >/dev/null
e2e_answer_box "$E2E_REPORT_BOX" Escape
e2e_answer_box "$E2E_SEND_BOX" Escape
e2e_alive "$E2E_PID" || e2e_fail "the program ended after No and No"
e2e_expect_eq "$(e2e_window_title "$wid")" "$title" "main window after the report"
e2e_expect_eq "$(e2e_opened_urls)" "" "addresses opened after No to sending"
e2e_screenshot after-first-report >/dev/null

# An ordinary search still works, and the faulting one is reported again.
e2e_activate "$wid"
e2e_click_search_field "$wid"
e2e_key ctrl+a
e2e_type "cd"
read -r wx _ _ _ < <(e2e_window_geometry "$wid")
# found_rows: the list shows at least one highlighted row.
found_rows() { [ -n "$(e2e_blue_bands "$(e2e_screenshot ordinary-search)" "$((wx + 430))")" ]; }
e2e_wait_until "an ordinary search after the report highlighted nothing" found_rows

# --- The second fault: No to restarting, Yes to sending ---------------------------------------
search_crash
e2e_wait_box "$E2E_REPORT_BOX" >/dev/null
e2e_screenshot second-report >/dev/null
e2e_answer_box "$E2E_REPORT_BOX" Escape
e2e_answer_box "$E2E_SEND_BOX" Return
size=$(stat -c %s "$E2E_WORK/Tarvisto")
expected="mailto:$report?subject=Fehlermeldung%20des%20Programms%20Tarvisto"
expected+="&body=Vorname:%20%0D%0ANachname:%20%0D%0A%0D%0AProgramm:%20Tarvisto%0D%0A"
expected+="Version:%20${size:0:1}.${size:1:5}%0D%0AFehleranzahl:%204%0D%0A"
expected+="Beschreibung:%20An%20attemped%20read%20or%20write%20to%2Ffrom%20an%20address%20to"
expected+="%20which%20that%20process%20isn%27t%20allowed%0D%0AZeilennummer:%20$line%0D%0A"
e2e_expect_eq "$(e2e_opened_urls 1)" "$expected" "the mail address handed to the desktop"
e2e_alive "$E2E_PID" || e2e_fail "the program ended after No to restarting"

# --- The third fault: Yes to restarting, No to sending ----------------------------------------
old=$E2E_PID
search_crash
e2e_answer_box "$E2E_REPORT_BOX" Return
e2e_wait_box "$E2E_SEND_BOX" >/dev/null
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of the old instance after Yes to restarting"
e2e_wait_new_instance "$title" "$old"
new=$E2E_NEW_PID
e2e_expect_eq "$(readlink "/proc/$new/cwd")" "$E2E_WORK" "working directory of the new instance"
e2e_expect_eq "$(e2e_opened_urls | grep -c .)" 1 "addresses opened in all"
e2e_log "ok: a new instance $new replaced $old"
e2e_screenshot restarted >/dev/null
e2e_close_window "$E2E_NEW_WID"
end=$(e2e_deadline)
while e2e_alive "$new"; do
    e2e_before "$end" || e2e_fail "the new instance did not end on a close request"
    sleep 0.05
done
