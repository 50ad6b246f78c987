#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search service on a private session bus, started by the bus from its installed service
# file and called with gdbus: every method of both interfaces, narrowing, the limits on what
# comes in, a changed catalogue, the window shown through a stand-in, and the idle end.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/common.sh"
on_private_bus "$0"
STAND_IN_PID=""
cleanup() {
    [ -n "$STAND_IN_PID" ] && kill "$STAND_IN_PID" 2>/dev/null
    local pid
    # The service and anything the launcher started, by their programs under the test's root.
    for pid in $(pgrep -f "^$TMP/" || true); do kill "$pid" 2>/dev/null || true; done
    pkill -f "^$TARVISTO_STAND_IN $TMP/" || true
}
trap cleanup EXIT
log() { echo "[suchdienst_bus] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
expect_eq() {
    [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"
    log "ok: $3"
}
wait_until() {
    local what=$1 end=$(($(date +%s) + 20))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || fail "$what"
        sleep 0.05
    done
}

export TARVISTO_KATALOG="$TMP/katalog.ini"
export TARVISTO_LEERLAUF=5
activation_env TARVISTO_KATALOG TARVISTO_LEERLAUF
printf '%s\r\n' VCPU "virtuelle CPU" CPU-CACHE "Zwischenspeicher" CPU "Central Processing Unit" \
    "ÄRA" "Große Ära" CPU "noch einmal" CPUX "Erweiterung" |
    iconv -f UTF-8 -t WINDOWS-1252 >"$TARVISTO_KATALOG"

# --- GNOME Shell's interface ---
has_owner "$SERVICE" && fail "the service runs before anyone asked"
initial=$(call "$GNOME.GetInitialResultSet" "['cpu']")
has_owner "$SERVICE" || fail "the bus did not start the service"
log "ok: the bus started the service from its file"
expect_eq "$(names_of "$initial" | tr '\n' ' ')" "CPU CPU CPU-CACHE CPUX VCPU " \
    "GetInitialResultSet: equal first, then starting with, then the rest, in catalogue order"
metas=$(call "$GNOME.GetResultMetas" "$(sed -e 's/^(//' -e 's/,)$//' <<<"$initial")")
grep -q "'name': <'CPU'>, 'description': <'Central Processing Unit'>, 'gicon': <'tarvisto'>" <<<"$metas" ||
    fail "GetResultMetas: name, description and icon ($metas)"
log "ok: GetResultMetas: the abbreviation, its description and the program's icon"
expect_eq "$(names_of "$(call "$GNOME.GetInitialResultSet" "['ä']")")" "ÄRA" "UTF-8 in and out"
expect_eq "$(call "$GNOME.GetInitialResultSet" "['Cpu', 'x']" | names_of "$(cat)")" "CPUX" "all terms must match"
expect_eq "$(call "$GNOME.GetInitialResultSet" "['zzz']")" "(@as [],)" "nothing found"
expect_eq "$(call "$GNOME.GetInitialResultSet" "['中']")" "(@as [],)" "a character Windows-1252 lacks"
ids=$(sed -e 's/^(//' -e 's/,)$//' <<<"$initial")
narrowed=$(call "$GNOME.GetSubsearchResultSet" "$ids" "['cpu-']")
expect_eq "$(names_of "$narrowed")" "CPU-CACHE" "GetSubsearchResultSet narrows the earlier results"
# Only the earlier results count: an entry outside them stays out.
first_id=$(grep -o "'[0-9]*\.[0-9]*'" <<<"$initial" | head -n1)
expect_eq "$(names_of "$(call "$GNOME.GetSubsearchResultSet" "[$first_id]" "['cpu']")")" "CPU" \
    "GetSubsearchResultSet keeps to the earlier results"

# --- KRunner's interface ---
match=$(call "$RUNNER.Match" "cpu")
expect_eq "$(grep -o "('[0-9.]*', '[^']*', 'tarvisto', [0-9]*" <<<"$match" | sed "s/^('[0-9.]*', //" | tr '\n' ';')" \
    "'CPU – Central Processing Unit', 'tarvisto', 100;'CPU – noch einmal', 'tarvisto', 100;'CPU-CACHE – Zwischenspeicher', 'tarvisto', 30;'CPUX – Erweiterung', 'tarvisto', 30;'VCPU – virtuelle CPU', 'tarvisto', 30;" \
    "Match: ABK – Beschreibung, the icon, exact matches typed exact and first"
relevances=$(grep -o "[0-9]*, [0-9.]*, @a{sv} {}\|[0-9]*, [0-9.]*, {}" <<<"$match" | awk -F', ' '{ print $2 }')
expect_eq "$(sort -g -r <<<"$relevances")" "$relevances" "Match: relevance falls in the order given"
expect_eq "$(call "$RUNNER.Actions")" "(@a(sss) [],)" "Actions"

# --- what comes in is bounded ---
many="[$(for _ in $(seq 40); do printf "'c',"; done)'c']"
call "$GNOME.GetInitialResultSet" "$many" 2>"$TMP/err" && fail "41 terms were taken"
grep -q LimitsExceeded "$TMP/err" || fail "41 terms: $(cat "$TMP/err")"
long=$(head -c 300 /dev/zero | tr '\0' c)
call "$GNOME.GetInitialResultSet" "['$long']" 2>"$TMP/err" && fail "a 300-byte term was taken"
call "$RUNNER.Match" "$(head -c 2000 /dev/zero | tr '\0' c)" 2>"$TMP/err" && fail "a 2000-byte query was taken"
call "$GNOME.GetResultMetas" "['x', '${first_id//\'/}9999999', '99999999999999999999999.1', '-1.0', '', '.', '1.']" >/dev/null ||
    fail "ids that name nothing"
log "ok: too many or too long strings are refused, ids naming nothing skipped"

# --- the window shown: through its channel when it runs ---
"${TARVISTO_STAND_IN:?}" "$TMP/shown" &
STAND_IN_PID=$!
wait_until "the stand-in took the window's name" has_owner "$WINDOW"
cpu_id=$(grep -o "'[0-9]*\.[0-9]*'" <<<"$initial" | head -n1)
call "$GNOME.ActivateResult" "$cpu_id" "['cpu']" 0 >/dev/null
call "$GNOME.LaunchSearch" "['cd', 'r']" 0 >/dev/null
call "$RUNNER.Run" "$(grep -o "'[0-9]*\.[0-9]*'" <<<"$match" | sed -n 3p | tr -d "'")" "" >/dev/null
wait_until "three texts shown" test "$(wc -l <"$TMP/shown" 2>/dev/null || echo 0)" -ge 3
expect_eq "$(tr '\n' ';' <"$TMP/shown")" "CPU;cd r;CPU-CACHE;" \
    "ActivateResult, LaunchSearch and Run show the abbreviation or the terms"
kill "$STAND_IN_PID"
wait "$STAND_IN_PID" 2>/dev/null || true
STAND_IN_PID=""
wait_until "the stand-in gave the name up" bash -c "! gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner $WINDOW | grep -q true"

# --- else started through the launcher, the text following once its name appears ---
launcher="$INSTALLED_PREFIX/bin/tarvisto"
cat >"$launcher" <<LAUNCHER
#!/bin/sh
sleep 1
exec "$TARVISTO_STAND_IN" "$TMP/started"
LAUNCHER
chmod +x "$launcher"
call "$GNOME.LaunchSearch" "['wlan']" 0 >/dev/null
wait_until "the launcher's window was shown the terms" grep -qsx wlan "$TMP/started"
log "ok: without a window the launcher starts one and the terms follow"
pkill -f "^$TARVISTO_STAND_IN $TMP/started" || true

# --- a changed catalogue is read again ---
printf 'CPUNEU\r\nneu\r\n' | cat "$TARVISTO_KATALOG" - >"$TMP/neu.ini"
mv "$TMP/neu.ini" "$TARVISTO_KATALOG"
expect_eq "$(names_of "$(call "$GNOME.GetInitialResultSet" "['cpuneu']")")" "CPUNEU" "a changed catalogue is read again"
# Ids of the earlier reading name nothing now.
expect_eq "$(call "$GNOME.GetResultMetas" "[$cpu_id]")" "(@aa{sv} [],)" "ids of an earlier reading"

# --- the idle end ---
pid=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID "$SERVICE" | sed 's/^(uint32 \([0-9]*\),)$/\1/')
wait_until "the service did not end after its idle time" bash -c "! kill -0 $pid 2>/dev/null"
has_owner "$SERVICE" && fail "the name stayed after the end"
log "ok: the service ends after its idle time and gives its name up"
expect_eq "$(names_of "$(call "$GNOME.GetInitialResultSet" "['vcpu']")")" "VCPU" "the next request starts it again"
log passed
