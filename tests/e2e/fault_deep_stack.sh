#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Faults deep below the program's own code: a preloaded library makes memmem, which the search
# calls, recurse 100,000 frames and then read through a null pointer ("deep"), or recurse until
# the stack is used up ("overflow"). Both reports name the search's own statement that called
# memmem, the program carries on after each, and it ends with exit code 0.
#
# Run by ctest in the build folder. TARVISTO_DEEP_PRELOAD names the library when it is not the
# build's tests/fault/libtarvisto_deep_recursion.so.
source "$(dirname "$0")/harness.sh"

e2e_begin fault_deep_stack
e2e_require_stage
preload=${TARVISTO_DEEP_PRELOAD:-$PWD/tests/fault/libtarvisto_deep_recursion.so}
[ -f "$preload" ] || e2e_fail "no preload library at $preload (build tarvisto_deep_recursion)"
source_root=${TARVISTO_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}

line=$(e2e_memmem_statement "$source_root")
e2e_log "the search's memmem call is statement $line"


e2e_start_display
e2e_prepare_workdir
e2e_install_url_recorder
E2E_PROGRAM_ENV+=(LD_PRELOAD="$preload")
e2e_start_program
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
wid=$(e2e_wait_window "$title")

# report TEXT COUNT DESCRIPTION: searches for TEXT, answers No to restarting and Yes to sending,
# and checks the mailed report: the fault count, the start of the description, the line.
report() {
    e2e_activate "$wid"
    e2e_click_search_field "$wid"
    e2e_key ctrl+a
    e2e_type "$1"
    local box
    box=$(e2e_wait_window "$E2E_REPORT_BOX")
    e2e_screenshot "report-$1" >/dev/null
    e2e_activate "$box"
    e2e_key Escape
    box=$(e2e_wait_window "$E2E_SEND_BOX")
    e2e_activate "$box"
    e2e_key Return
    local url
    url=$(e2e_opened_urls "$2" | sed -n "$2p")
    [[ $url == *"Fehleranzahl:%20$2%0D%0ABeschreibung:%20$3"* ]] ||
        e2e_fail "the report for '$1' does not hold count $2 and '$3': $url"
    e2e_expect_eq "${url##*Zeilennummer:%20}" "$line%0D%0A" "the line of the report for '$1'"
    sleep 0.3
    e2e_alive "$E2E_PID" || e2e_fail "the program ended after the report for '$1'"
}

report deep 1 "An%20attemped%20read"
report overflow 2 "Stack%20overflow.Can%20occur"

# The program goes on searching and ends as usual.
e2e_activate "$wid"
e2e_click_search_field "$wid"
e2e_key ctrl+a
e2e_type "cd"
sleep 0.3
e2e_screenshot after-reports >/dev/null
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"
