#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every fault kind against the real, unmodified program: a preloaded library makes memmem, which
# the search calls, raise one kind for each search text (a misaligned load with the alignment
# check on, a C++ exception or std::bad_alloc out of a library, abort(), INT_MIN / -1, int 0x21,
# and the kinds the report test already knows). Each is counted and reported with its
# description and the line of the search's memmem call, both boxes belong to the main window,
# and the program carries on; closing it at the end gives exit code 0. Then a fault inside the
# restart's launch: the report comes with the launch's line, and the program ends all the same, with exit code 0 and no
# new instance. The mails sent from the reports carry count, description and line.
#
# Run by ctest in the build folder. TARVISTO_FAULT_KINDS_PRELOAD names the library when it is
# not the build's tests/fault/libtarvisto_fault_kinds_on_search.so.
source "$(dirname "$0")/harness.sh"

e2e_begin fault_kinds
e2e_require_stage
preload=${TARVISTO_FAULT_KINDS_PRELOAD:-$PWD/tests/fault/libtarvisto_fault_kinds_on_search.so}
[ -f "$preload" ] || e2e_fail "no preload library at $preload (build tarvisto_fault_kinds_on_search)"
source_root=${TARVISTO_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}

line=$(e2e_memmem_statement "$source_root")
e2e_log "the search's memmem call is statement $line"

unknown="UNKNOWN%20Error"
access="An%20attemped%20read%20or%20write%20to%2Ffrom%20an%20address%20to%20which%20that%20process%20isn%27t%20allowed"

# search text, description in the mail (percent-encoded), what it is
kinds=(
    "align|$unknown|misaligned load with the alignment check on (SIGBUS BUS_ADRALN)"
    "throw|$unknown|std::runtime_error out of a library"
    "nomem|$unknown|std::bad_alloc out of operator new"
    "abort|$unknown|abort() in a library"
    "idiv|$unknown|INT_MIN / -1, integer overflow 0xC0000095"
    "int21|$access|int 0x21"
    "crash|$access|null read"
    "div0|Attempted%20division%20by%20zero|7 / 0"
    "hlt|The%20instruction%20is%20not%20allowed%20in%20the%20current%20ring%20%28inport%2C%20outport%20%26%20control%20register%20manipulation%20usually%29|hlt"
    "ud2|Try%20to%20execute%20an%20invalid%20instruction%20-such%20as%20MMX%20opcodes%20on%20a%20non%20MMX%20system|ud2"
    "int3|BREAKPOINT%20A%20breakpoint%20was%20encountered.|int3"
)

# transient_for WID: the window a box belongs to, as the window manager sees it.
transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}

# answer PATTERN KEY OWNER: answers the box as e2e_answer_box does, after checking that it
# belongs to window OWNER.
answer() {
    e2e_expect_eq "$(transient_for "$(e2e_wait_box "$1")")" "$(printf '0x%x' "$3")" \
        "owner of the box '$1'"
    e2e_answer_box "$1" "$2"
}

e2e_start_display
e2e_prepare_workdir
e2e_install_url_recorder
E2E_PROGRAM_ENV+=(LD_PRELOAD="$preload")
e2e_start_program
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"
wid=$(e2e_wait_window "$title")
sleep 0.5

count=0
table="$E2E_ARTIFACTS/table.txt"
: >"$table"
for entry in "${kinds[@]}"; do
    IFS='|' read -r text description what <<<"$entry"
    e2e_activate "$wid"
    e2e_click_search_field "$wid"
    e2e_key ctrl+a
    e2e_type "$text"
    e2e_wait_box "$E2E_REPORT_BOX" >/dev/null
    e2e_screenshot "report-$text" >/dev/null
    answer "$E2E_REPORT_BOX" Escape "$wid"
    answer "$E2E_SEND_BOX" Return "$wid"
    count=$((count + 1))
    mail=$(e2e_opened_urls "$count" | sed -n "${count}p")
    got_count=$(echo "$mail" | sed -n 's/.*Fehleranzahl:%20\([0-9]*\)%0D%0A.*/\1/p')
    got_description=$(echo "$mail" | sed -n 's/.*Beschreibung:%20\(.*\)%0D%0AZeilennummer.*/\1/p')
    got_line=$(echo "$mail" | sed -n 's/.*Zeilennummer:%20\([0-9]*\)%0D%0A$/\1/p')
    sleep 0.3
    alive=no
    e2e_alive "$E2E_PID" && alive=yes
    echo "$what|$got_count|$got_description|$got_line|$alive" >>"$table"
    e2e_expect_eq "$got_count" "$count" "count after $what"
    e2e_expect_eq "$got_description" "$description" "description of $what"
    e2e_expect_eq "$got_line" "$line" "line of $what"
    e2e_expect_eq "$alive" yes "program alive after $what"
done

# An ordinary search still works after all of them.
e2e_activate "$wid"
e2e_click_search_field "$wid"
e2e_key ctrl+a
e2e_type "cd"
sleep 0.5
e2e_screenshot after-all >/dev/null
e2e_alive "$E2E_PID" || e2e_fail "an ordinary search ended the program"
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after all the faults"
echo "end|||exit $E2E_EXIT_CODE|" >>"$table"

# --- A fault inside the restart's launch ------------------------------------------------------
e2e_prepare_workdir
E2E_PROGRAM_ENV+=(TARVISTO_FAULT_ON_FORK=1)
e2e_start_program
wid=$(e2e_wait_window "$title")
old=$E2E_PID
e2e_activate "$wid"
read -r wx wy _ _ < <(e2e_window_geometry "$wid")
# "Programm", then on to "Extra", whose first item is "Neu starten".
xdotool mousemove "$((wx + 20))" "$((wy + 10))" click 1
sleep 0.5
e2e_key Right
sleep 0.5
e2e_key Return
answer "$E2E_REPORT_BOX" Escape "$wid"
answer "$E2E_SEND_BOX" Return "$wid"
launch=$(grep -n 'LaunchProgram(' "$source_root/program/restart.cpp" | cut -d: -f1)
table_args=()
[ -f fault/tarvisto_program_statements.txt ] && table_args=(--table fault/tarvisto_program_statements.txt)
launch_line=$("$source_root/tools/statement-line" "${table_args[@]}" "program/restart.cpp:$launch")
mail=$(e2e_opened_urls $((count + 1)) | sed -n "$((count + 1))p")
e2e_expect_eq "$(echo "$mail" | sed -n 's/.*Zeilennummer:%20\([0-9]*\)%0D%0A$/\1/p')" "$launch_line" \
    "line of the fault inside the launch (program/restart.cpp:$launch)"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after a fault inside the restart's launch"
sleep 1
e2e_expect_eq "$(e2e_windows_named "$title" --any-pid | grep -c .)" 0 \
    "windows of a new instance"
e2e_expect_eq "$(e2e_stray_pids | tr '\n' ' ')" "" "processes left in the test's folders (old was $old)"
