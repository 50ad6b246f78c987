#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program shows the same German texts whatever locale it is started in: with no locale
# variable at all, under POSIX, under C.UTF-8 and (when the machine has it) de_DE.UTF-8. In each
# run the window titles are exact, umlauts included (the error report's "Ausführen"), and the
# main window with its status bar, the error report, its follow-up question and the
# information window look pixel for pixel like the C.UTF-8 run's.
#
# A preloaded library makes the search fault on "CRASH", as in fault_report.sh.
source "$(dirname "$0")/harness.sh"

e2e_begin locale
e2e_require_stage
preload=${TARVISTO_FAULT_PRELOAD:-$PWD/tests/fault/libtarvisto_fault_on_search.so}
[ -f "$preload" ] || e2e_fail "no preload library at $preload (build tarvisto_fault_on_search)"

report_title="Fehler beim Ausführen des Programms"
send_title="Frage beim Versenden der Fehlermeldung"
info_title="Informationen"
locale_names=(LANG LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY
    LC_MESSAGES LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION)

# main_shot NAME WID: the main window with its frame, with the search field and the button (a
# blinking caret, a focus frame) painted over.
main_shot() {
    local file
    file=$(e2e_screenshot "$1" "$2")
    convert "$file" -fill black -draw "rectangle 115,84 336,112" "$file"
}

# same_as_reference CASE NAME: the case's picture NAME matches the C.UTF-8 run's.
same_as_reference() {
    local a="$E2E_ARTIFACTS/C.UTF-8-$2.png" b="$E2E_ARTIFACTS/$1-$2.png" diff
    [ "$1" = C.UTF-8 ] && return 0
    e2e_expect_eq "$(identify -format %wx%h "$b")" "$(identify -format %wx%h "$a")" "$1: size of $2"
    diff=$(compare -metric AE "$a" "$b" "$E2E_ARTIFACTS/$1-$2-diff.png" 2>&1 >/dev/null) || true
    e2e_expect_eq "$diff" 0 "$1: pixels of $2 that differ from the C.UTF-8 run"
}

# run_case CASE NAME=VALUE...: one run of the program with exactly these locale variables.
run_case() {
    local case=$1 wid box info
    shift
    e2e_prepare_workdir
    E2E_PROGRAM_UNSET=("${locale_names[@]}")
    E2E_PROGRAM_ENV=(LD_PRELOAD="$preload" "$@")
    e2e_start_program
    local title
    title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
    wid=$(e2e_wait_window "$title")
    e2e_expect_eq "$(tr '\0' '\n' <"/proc/$E2E_PID/environ" | grep -E '^(LANG|LC_[A-Z]+)=' | sort | tr '\n' ' ')" \
        "$(printf '%s\n' "$@" | grep . | sort | tr '\n' ' ')" "$case: the program's locale variables"
    sleep 1 # the list and the status bar paint
    main_shot "$case-main" "$wid"
    same_as_reference "$case" main

    e2e_activate "$wid"
    xdotool mousemove --window "$wid" 150 82 click 1
    e2e_type "crash"
    box=$(e2e_wait_window "$report_title")
    e2e_expect_eq "$(e2e_window_title "$box")" "$report_title" "$case: title of the error report"
    sleep 0.5
    e2e_screenshot "$case-report" "$box" >/dev/null
    same_as_reference "$case" report
    e2e_activate "$box"
    e2e_key Escape
    e2e_wait_gone "$report_title"
    box=$(e2e_wait_window "$send_title")
    sleep 0.5
    e2e_screenshot "$case-question" "$box" >/dev/null
    same_as_reference "$case" question
    e2e_activate "$box"
    e2e_key Escape
    e2e_wait_gone "$send_title"

    e2e_activate "$wid"
    e2e_key ctrl+i
    info=$(e2e_wait_window "$info_title")
    sleep 0.5
    e2e_screenshot "$case-info" "$info" >/dev/null
    same_as_reference "$case" info
    e2e_close_window "$info"
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "$case: exit code"
}

e2e_start_display
run_case C.UTF-8 LANG=C.UTF-8
run_case no-locale
run_case POSIX LC_ALL=POSIX
if locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    run_case de_DE.UTF-8 LANG=de_DE.UTF-8
else
    e2e_log "no de_DE.UTF-8 locale on this machine: that case is left out"
fi
