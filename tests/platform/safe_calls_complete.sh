#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every operation declared in the layer's public headers is in the table of safe calls, apart
# from those that cannot be given a made-up result: EndProcess does not return, ListColumn
# returns in memory, Rgb is arithmetic inlined at the call.
# Usage: safe_calls_complete.sh SOURCE-ROOT
set -eu
root=$1
table=$root/platform/safe_calls/safe_calls.cpp
skip=" EndProcess ListColumn Rgb "
headers=()
for header in "$root"/platform/include/tk/*.h; do
    case "$(basename "$header")" in guard.h | testing.h) continue ;; esac
    headers+=("$header")
done
names=$(sed -n 's/^[A-Za-z][A-Za-z0-9_:<>, ]*[ *&]\([A-Z][A-Za-z0-9]*\)(.*/\1/p' "${headers[@]}" | sort -u)
[ "$(echo "$names" | grep -c .)" -ge 50 ] || { echo "too few operations found: $names"; exit 1; }
missing=()
for name in $names; do
    case "$skip" in *" $name "*) continue ;; esac
    grep -q "(&${name}[),]" "$table" || missing+=("$name")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "not in $table: ${missing[*]}"
    exit 1
fi
echo "all $(echo "$names" | grep -c .) operations checked"
