#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search service on a private session bus, started from a service file for the build's
# program, answering GetInitialResultSet at a generated catalogue of ENTRIES.
#   bench/lookup/bench_suchdienst_bus.sh BUILD-FOLDER [ENTRIES] [ROUNDS]
set -euo pipefail
build=$(cd "${1:?the build folder}" && pwd)
entries=${2:-1000000}
rounds=${3:-21}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench-suchdienst.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
"$build/bench/lookup/bench_make_catalogue" "$tmp/katalog.ini" "$entries" >/dev/null
mkdir -p "$tmp/share/dbus-1/services"
printf '[D-BUS Service]\nName=example.tarvisto.Suche\nExec=%s\n' \
    "$build/suchdienst/tarvisto-suchdienst" >"$tmp/share/dbus-1/services/example.tarvisto.Suche.service"
XDG_DATA_DIRS="$tmp/share" TARVISTO_KATALOG="$tmp/katalog.ini" \
    dbus-run-session -- "$build/bench/lookup/bench_suchdienst_bus" "$tmp/katalog.ini" "$rounds" 2>&1 |
    grep -v '^dbus-daemon'
