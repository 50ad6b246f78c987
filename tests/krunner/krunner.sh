#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search service as KRunner meets it: KDE's runner library finds the installed plugin file,
# the bus starts the service, the matches come back typed and ranked, and running one shows the
# window (a stand-in owns its name).
set -euo pipefail
export LC_ALL=C.UTF-8
source "${TARVISTO_SOURCE:?}/tests/suchdienst/common.sh"
on_private_bus "$0"
log() { echo "[suchdienst_krunner] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
expect_eq() {
    [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"
    log "ok: $3"
}
STAND_IN_PID=""
trap '[ -n "$STAND_IN_PID" ] && kill "$STAND_IN_PID" 2>/dev/null; pkill -f "^$TMP/" || true' EXIT

export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_CACHE_HOME="$TMP/home/.cache"
mkdir -p "$XDG_CONFIG_HOME"
export TARVISTO_KATALOG="$TMP/katalog.ini"
printf '%s\r\n' VCPU "virtuelle CPU" CPU-CACHE "Zwischenspeicher" CPU "Central Processing Unit" |
    iconv -f UTF-8 -t WINDOWS-1252 >"$TARVISTO_KATALOG"
activation_env TARVISTO_KATALOG

"$TARVISTO_STAND_IN" "$TMP/shown" &
STAND_IN_PID=$!
# Every runner installed takes part, as in KRunner; the match to run is the first of ours.
QT_QPA_PLATFORM=offscreen timeout 60 "$TARVISTO_RUNNER_PROBE" cpu tarvisto >"$TMP/probe.out" 2>"$TMP/probe.err" ||
    fail "the probe failed: $(cat "$TMP/probe.err")"
cat "$TMP/probe.out" >&2
grep -q "^runner	tarvisto	.*/krunner/dbusplugins/tarvisto.desktop$" "$TMP/probe.out" ||
    fail "the runner library did not find the installed plugin file"
log "ok: the runner library loads the installed plugin file"
expect_eq "$(grep '^match	tarvisto	' "$TMP/probe.out" | cut -f2-6 | tr '\t' '|' | tr '\n' ';')" \
    "tarvisto|CPU – Central Processing Unit|100|1.000|tarvisto;tarvisto|CPU-CACHE – Zwischenspeicher|30|0.799|tarvisto;tarvisto|VCPU – virtuelle CPU|30|0.598|tarvisto;" \
    "matches: ABK – Beschreibung, the icon, the exact one typed exact and first"
end=$(($(date +%s) + 20))
until grep -qsx CPU "$TMP/shown"; do
    [ "$(date +%s)" -lt "$end" ] || fail "running the match did not show the window with CPU"
    sleep 0.05
done
log "ok: running a match shows the window with the abbreviation"
log passed
