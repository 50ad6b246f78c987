#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search service in GNOME Shell's overview: a headless Shell on a private bus finds the
# installed provider, a query typed into the overview's search entry shows the catalogue's
# entries, read back from the overview, and activating one shows the window (a stand-in owns its
# name).
set -euo pipefail
export LC_ALL=C.UTF-8
source "${TARVISTO_SOURCE:?}/tests/suchdienst/common.sh"
command -v gnome-shell >/dev/null || {
    echo "[suchdienst_gnome] gnome-shell is missing (tools/install-deps installs it)" >&2
    exit 1
}
on_private_bus "$0"
ARTIFACTS=${TARVISTO_ARTIFACTS:-$PWD/e2e-artifacts}/suchdienst_gnome
mkdir -p "$ARTIFACTS"
log() { echo "[suchdienst_gnome] $*" >&2; }
fail() {
    log "FAIL: $*"
    [ -f "$TMP/shell.log" ] && tail -n 40 "$TMP/shell.log" >&2
    exit 1
}
expect_eq() {
    [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"
    log "ok: $3"
}
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    pkill -f "^$TMP/" || true
    [ -f "$TMP/shell.log" ] && cp "$TMP/shell.log" "$ARTIFACTS/"
    return 0
}
trap cleanup EXIT
# wait_for WHAT SECONDS COMMAND...
wait_for() {
    local what=$1 end=$(($(date +%s) + $2))
    shift 2
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || fail "$what"
        sleep 0.2
    done
}

export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_DATA_HOME="$TMP/home/.local/share"
export XDG_CACHE_HOME="$TMP/home/.cache" XDG_RUNTIME_DIR="$TMP/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME/gnome-shell/extensions"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME NO_AT_BRIDGE=1
# Settings in a file of the test's own rather than the user's dconf.
export GSETTINGS_BACKEND=keyfile
cp -r "$(dirname "$0")/unsafe-mode" "$XDG_DATA_HOME/gnome-shell/extensions/tarvisto-test-unsafe@example"
gsettings set org.gnome.shell enabled-extensions "['tarvisto-test-unsafe@example']"
gsettings set org.gnome.shell disable-extension-version-validation true
gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"

# A system bus of its own: the Shell asks it for logind, UPower and the like, and lives without.
cat >"$TMP/system.conf" <<CONF
<busconfig>
  <type>system</type>
  <listen>unix:path=$TMP/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$TMP/system.conf" --nofork --nopidfile >"$TMP/system-bus.log" 2>&1 &
PIDS+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$TMP/system_bus_socket"
wait_for "the system bus did not come up" 10 test -S "$TMP/system_bus_socket"

export TARVISTO_KATALOG="$TMP/katalog.ini"
printf '%s\r\n' VCPU "virtuelle CPU" CPU-CACHE "Zwischenspeicher" CPU "Central Processing Unit" \
    WLAN "drahtloses Netz" | iconv -f UTF-8 -t WINDOWS-1252 >"$TARVISTO_KATALOG"
activation_env TARVISTO_KATALOG HOME XDG_RUNTIME_DIR

# GLib takes a desktop entry only when its program is on PATH, as /usr/bin/tarvisto is.
export PATH="$INSTALLED_PREFIX/bin:$PATH"
gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 \
    --wayland-display "tarvisto-$$" >"$TMP/shell.log" 2>&1 &
PIDS+=($!)
SHELL_PID=$!

# shell_eval JS: the Shell's answer to JS, unquoted; fails when it does not answer.
shell_eval() {
    local answer
    answer=$(timeout 10 gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.gnome.Shell.Eval "$1" 2>/dev/null) || return 1
    [[ $answer == "(true, "* ]] || return 1
    answer=${answer#(true, \'}
    answer=${answer%\')}
    # Eval answers in JSON: a text comes quoted.
    answer=${answer#\"}
    printf '%s\n' "${answer%\"}"
}
shell_up() {
    kill -0 "$SHELL_PID" 2>/dev/null || fail "gnome-shell ended at start"
    [ "$(shell_eval 1 2>/dev/null)" = 1 ]
}
wait_for "gnome-shell did not answer Eval" 60 shell_up
log "ok: a headless GNOME Shell runs with unsafe mode on"

"$TARVISTO_STAND_IN" "$TMP/shown" &
PIDS+=($!)

shell_eval "Main.overview.show(); Main.overview.searchEntry.set_text('cpu'); 'typed'" >/dev/null ||
    fail "could not type into the overview"
RESULTS='(() => {
    const results = Main.overview._overview.controls._searchController._searchResults;
    const provider = results._providers.find(p => p.id === "tarvisto.desktop");
    if (!provider) return "no provider among " + results._providers.map(p => p.id).join(" ");
    const ids = results._results[provider.id] || [];
    const shown = ids.map(id => provider.display._resultDisplays[id])
        .filter(d => d && d.metaInfo).map(d => d.metaInfo.name + "|" + d.metaInfo.description);
    return shown.join(";");
})()'
shown_now() {
    SHOWN=$(shell_eval "$RESULTS") || return 1
    [[ $SHOWN == *"|"* ]]
}
wait_for "the overview showed no Tarvisto results (last: ${SHOWN:-})" 30 shown_now
expect_eq "$SHOWN" "CPU|Central Processing Unit;CPU-CACHE|Zwischenspeicher;VCPU|virtuelle CPU" \
    "the overview shows the provider's results, ranked, with their descriptions"
timeout 20 gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.Screenshot false false "$ARTIFACTS/overview.png" >/dev/null ||
    log "no screenshot of the overview"

# Typing on narrows the earlier results.
shell_eval "Main.overview.searchEntry.set_text('cpu-'); 'typed'" >/dev/null
narrowed() {
    SHOWN=$(shell_eval "$RESULTS") || return 1
    [ "$SHOWN" = "CPU-CACHE|Zwischenspeicher" ]
}
wait_for "typing on did not narrow the results (last: ${SHOWN:-})" 30 narrowed
log "ok: typing on narrows the results"

# Activating the result, as a click on it does.
shell_eval '(() => {
    const results = Main.overview._overview.controls._searchController._searchResults;
    const provider = results._providers.find(p => p.id === "tarvisto.desktop");
    const id = results._results[provider.id][0];
    provider.display._resultDisplays[id].activate();
    return id;
})()' >/dev/null || fail "could not activate the result"
wait_for "activating the result did not show the window with CPU-CACHE" 20 grep -qsx CPU-CACHE "$TMP/shown"
log "ok: activating a result shows the window with the abbreviation"
log passed
