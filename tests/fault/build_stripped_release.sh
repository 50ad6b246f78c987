#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program as a packager would, CMAKE_BUILD_TYPE=Release (no -g) into its own folder,
# and strips the executable; tests/e2e/fault_report.sh then runs there. The executable must come
# out without any debug information and with its statement table.
# Arguments: cmake, the source root, the build folder, the generator, the C++ compiler, strip.
set -euo pipefail
cmake="$1" source="$2" build="$3" generator="$4" compiler="$5" strip="$6"
"$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DTARVISTO_BUILD_TESTS=OFF -DTARVISTO_BUILD_BENCH=OFF >/dev/null
"$cmake" --build "$build" --parallel 4 >/dev/null
program="$build/stage/Tarvisto"
"$strip" --strip-all "$program"
sections=$(readelf -SW "$program")
if grep -q '\.debug_' <<<"$sections"; then
    echo "FAIL: debug information left in $program"
    exit 1
fi
grep -q '\.tarvisto_statements' <<<"$sections" || { echo "FAIL: no statement table in $program"; exit 1; }
echo "stripped Release build: $(stat -c %s "$program") bytes"
