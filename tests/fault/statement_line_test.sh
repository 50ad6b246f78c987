#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/statement-line, which the build writes its layout with, looks up both ways: the first
# line of every own file and the last line of all agree with the build's layout.
# Arguments: the build's table, the source root.
set -euo pipefail
table="$1"
tool="$2/tools/statement-line"
failures=0
checks=0
check() {
    checks=$((checks + 1))
    if [ "$1" != "$2" ]; then
        echo "FAIL: $3: got '$1', expected '$2'"
        failures=$((failures + 1))
    fi
}
offset=0
last=""
while read -r first lines file; do
    check "$first" "$((offset + 1))" "first number of $file"
    if [ "$lines" -gt 0 ]; then
        number=$((offset + 1))
        check "$("$tool" "$number")" "$file:1" "number $number"
        check "$("$tool" "$file:1")" "$number" "$file:1"
        last="$file:$lines $((offset + lines))"
    fi
    offset=$((offset + lines))
done <"$table"
read -r place number <<<"$last"
check "$("$tool" "$number")" "$place" "the last number"
check "$("$tool" --table "$table" "$number")" "$place" "the last number from the table"
check "$("$tool" --table "$table" "$place")" "$number" "$place from the table"
[ "$offset" -gt 0 ] || { echo "FAIL: empty table"; exit 1; }
if "$tool" "$((offset + 1))" 2>/dev/null; then echo "FAIL: number past the end"; failures=$((failures + 1)); fi
if "$tool" 0 2>/dev/null; then echo "FAIL: number 0"; failures=$((failures + 1)); fi
if "$tool" platform/core/events.cpp:1 2>/dev/null; then echo "FAIL: the layer is not own"; failures=$((failures + 1)); fi
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
