#!/usr/bin/env bash
# tools/statement-line lays out the checkout as the build numbers the program: for the first
# and last line of every own file the number and the file:line agree with the build's table,
# both ways. Arguments: the build's table, the source root.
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
while read -r lines file; do
    for line in 1 "$lines"; do
        [ "$lines" -gt 0 ] || continue
        number=$((offset + line))
        check "$("$tool" "$number")" "$file:$line" "number $number"
        check "$("$tool" "$file:$line")" "$number" "$file:$line"
        check "$("$tool" --table "$table" "$number")" "$file:$line" "table, number $number"
    done
    offset=$((offset + lines))
done <"$table"
[ "$offset" -gt 0 ] || { echo "FAIL: empty table"; exit 1; }
if "$tool" "$((offset + 1))" 2>/dev/null; then echo "FAIL: number past the end"; failures=$((failures + 1)); fi
if "$tool" 0 2>/dev/null; then echo "FAIL: number 0"; failures=$((failures + 1)); fi
if "$tool" platform/core/events.cpp:1 2>/dev/null; then echo "FAIL: the layer is not own"; failures=$((failures + 1)); fi
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
