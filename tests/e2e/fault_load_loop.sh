#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A fault planted with a debugger in the catalogue's load loop of the real program, at the
# 701st of 1,000 entries, during start-up (silent mode): loading goes on behind the faulting
# entry, so the list holds the 999 others, the catalogue file is closed, and no box comes up.
#
# Run by ctest in the build folder.
source "$(dirname "$0")/harness.sh"

e2e_begin fault_load_loop
e2e_require_stage
command -v gdb >/dev/null || e2e_fail "gdb is not installed (tools/install-deps)"
e2e_start_display

e2e_prepare_workdir
entries=()
for i in $(seq -w 1 1000); do
    entries+=("E$i" "Eintrag $i")
done
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" "${entries[@]}"
title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"

# The program runs under gdb, which stops at the 701st entry's row and sends the fault there.
gdb_log="$E2E_ARTIFACTS/gdb.log"
(
    cd "$E2E_WORK"
    exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_TMP/runtime" NO_AT_BRIDGE=1 \
        gdb -nx -batch -ex "set breakpoint pending on" -ex "handle SIGSEGV nostop noprint pass" \
        -ex "break tk::ListAddRowCells" -ex "ignore 1 700" -ex run \
        -ex "delete" -ex "signal SIGSEGV" --args "$E2E_WORK/Tarvisto"
) </dev/null >"$gdb_log" 2>&1 &
gdb_pid=$!
mkdir -p -m 700 "$E2E_TMP/runtime"
end=$(e2e_deadline 60)
until E2E_PID=$(pgrep -P "$gdb_pid" -x Tarvisto) && wid=$(e2e_windows_named "$title" | head -n1) &&
    [ -n "$wid" ]; do
    e2e_before "$end" || e2e_fail "no window '$title' under gdb within 60 s"
    sleep 0.2
done
e2e_log "the program runs as $E2E_PID under gdb"
e2e_wait_until "gdb did not stop in the load loop" grep -q "hit Breakpoint 1, " "$gdb_log"
e2e_window_shown "$E2E_REPORT_BOX" && e2e_fail "a fault during start-up brought up a box"

# The file is closed after loading.
open_files=0
for fd in /proc/"$E2E_PID"/fd/*; do
    case $(readlink "$fd" 2>/dev/null) in *Abk*) open_files=$((open_files + 1)) ;; esac
done
e2e_expect_eq "$open_files" 0 "catalogue files left open"

# Entry 700 and 702 are there, 701 is the one the fault lost.
read -r wx _ _ _ < <(e2e_window_geometry "$wid")
search() {
    e2e_activate "$wid"
    e2e_click_search_field "$wid"
    e2e_key ctrl+a
    e2e_type "$1"
}
search "e0700"
e2e_wait_for_bands entry-700 "$((wx + 430))" 1 >/dev/null
search "e0702"
e2e_wait_for_bands entry-702 "$((wx + 430))" 1 >/dev/null
search "e0999"
e2e_wait_for_bands entry-999 "$((wx + 430))" 1 >/dev/null
search "e0701"
e2e_wait_for_bands entry-701 "$((wx + 430))" 0 >/dev/null
e2e_log "ok: loading went on behind the faulting entry"

e2e_close_window "$wid"
end=$(e2e_deadline)
while kill -0 "$gdb_pid" 2>/dev/null; do
    e2e_before "$end" || e2e_fail "the program did not end on a close request"
    sleep 0.1
done
grep -q "exited normally" "$gdb_log" || e2e_fail "the program did not end with exit code 0: $(tail -n 3 "$gdb_log")"
E2E_PID=""
e2e_log "ok: the program ended with exit code 0"
