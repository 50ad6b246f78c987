#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shell script of tools/, the tests and CI through shellcheck, with the checked-in
# .shellcheckrc.
# Argument: the source root.
set -euo pipefail
cd "$1"
scripts=()
for file in tools/* .ci/*; do
    [ -f "$file" ] && head -n 1 "$file" | grep -Eq '^#!.*\b(ba)?sh\b' && scripts+=("$file")
done
while IFS= read -r file; do scripts+=("$file"); done < <(find tests -name '*.sh' | LC_ALL=C sort)
[ ${#scripts[@]} -gt 20 ] || { echo "FAIL: only ${#scripts[@]} scripts found"; exit 1; }
shellcheck -f gcc "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
