#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tarvisto-suche against GNU grep on the same generated catalogue: whole fresh processes, each
# into a file (grep stops at its first match when it writes to /dev/null), in turn, several
# rounds; prints the medians and their ratio for each word.
#   bench/lookup/bench_suche.sh BUILD-FOLDER [ENTRIES] [ROUNDS]
set -euo pipefail
build=${1:?the build folder}
entries=${2:-1000000}
rounds=${3:-15}
suche="$build/suche/tarvisto-suche"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench-suche.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
catalogue="$tmp/katalog.ini"
size=$("$build/bench/lookup/bench_make_catalogue" "$catalogue" "$entries")
cat "$catalogue" >/dev/null  # in the page cache for both
echo "catalogue: $entries entries, $size bytes; $rounds rounds, median wall time of a whole process"

# seconds COMMAND...: the wall time of one run, its output into a file.
seconds() {
    local start=$EPOCHREALTIME
    "$@" >"$tmp/out" 2>&1 || true
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-22s %12s %12s %8s %10s\n' "look-up" "suche ms" "grep ms" "ratio" "entries"
for word in cpu wysiwyg x "-b netzwerk"; do
    read -r -a args <<<"$word"
    pattern=${args[-1]}
    : >"$tmp/a"
    : >"$tmp/b"
    for _ in $(seq "$rounds"); do
        seconds "$suche" -k "$catalogue" "${args[@]}" >>"$tmp/a"
        seconds env LC_ALL=C grep -F -i -c "$pattern" "$catalogue" >>"$tmp/b"
    done
    found=$("$suche" -k "$catalogue" "${args[@]}" | wc -l)
    a=$(median <"$tmp/a")
    b=$(median <"$tmp/b")
    awk -v w="$word" -v a="$a" -v b="$b" -v n="$found" \
        'BEGIN { printf "%-22s %12.1f %12.1f %8.2f %10d\n", w, a * 1000, b * 1000, a / b, n }'
done
