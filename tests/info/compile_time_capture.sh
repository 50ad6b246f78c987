#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build-time capture: local wall-clock fields counted as UTC, SOURCE_DATE_EPOCH taken as it
# stands, malformed values refused, and an unchanged value leaves the header untouched.
set -euo pipefail
script="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
header="$tmp/compile_time_value.h"

fail() { echo "FAIL: $*" >&2; exit 1; }
value() { sed -n 's/.*kBuildWallClockSeconds = \([0-9-]*\);.*/\1/p' "$header"; }
# The local time of zone $1 right now, its fields read as UTC.
local_as_utc() { date -u -d "$(TZ=$1 date '+%Y-%m-%d %H:%M:%S')" +%s; }

for zone in UTC Europe/Berlin America/St_Johns Asia/Kolkata Pacific/Kiritimati; do
    before=$(local_as_utc "$zone")
    env -u SOURCE_DATE_EPOCH TZ="$zone" cmake -DOUTPUT="$header" -P "$script"
    after=$(local_as_utc "$zone")
    got=$(value)
    { [ "$got" -ge "$before" ] && [ "$got" -le "$after" ]; } ||
        fail "$zone: $got is not between $before and $after"
    echo "ok: $zone gives $(date -u -d "@$got" '+%H:%M:%S %d.%m.%Y')"
done

for zone in UTC Asia/Kolkata; do
    SOURCE_DATE_EPOCH=1192801028 TZ="$zone" cmake -DOUTPUT="$header" -P "$script"
    [ "$(value)" = 1192801028 ] || fail "SOURCE_DATE_EPOCH in $zone gives $(value)"
done
echo "ok: SOURCE_DATE_EPOCH is taken as it stands"

touch -d '2001-01-01 00:00:00' "$header"
SOURCE_DATE_EPOCH=1192801028 cmake -DOUTPUT="$header" -P "$script"
[ "$(stat -c %Y "$header")" = "$(date -d '2001-01-01 00:00:00' +%s)" ] ||
    fail "an unchanged value rewrote the header"
echo "ok: an unchanged value leaves the header alone"

for bad in 12x -5 " 7" 1234567890123456789; do
    if SOURCE_DATE_EPOCH="$bad" cmake -DOUTPUT="$header" -P "$script" 2>/dev/null; then
        fail "SOURCE_DATE_EPOCH='$bad' was accepted"
    fi
done
[ "$(value)" = 1192801028 ] || fail "a refused value changed the header"
echo "ok: malformed values are refused"
