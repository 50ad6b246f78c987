# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the search service's tests: the build installed into a root of the test's own, the
# bus finding the service there through its service file, and calls with gdbus.
#
# Environment: TARVISTO_BUILD (the build folder), TARVISTO_SOURCE, TARVISTO_STAND_IN.

SERVICE=example.tarvisto.Suche
OBJECT=/example/tarvisto/Suche
GNOME=org.gnome.Shell.SearchProvider2
# shellcheck disable=SC2034  # read by the scripts that source this one
RUNNER=org.kde.krunner1
# shellcheck disable=SC2034
WINDOW=example.tarvisto.Tarvisto

# install_root ROOT: the installed tree under ROOT, its service file pointing into it, and the
# bus and the desktops' search for data files there.
install_root() {
    local root=$1 prefix service
    DESTDIR="$root" cmake --install "${TARVISTO_BUILD:?the build folder}" >"$root.install.log" 2>&1 ||
        { cat "$root.install.log" >&2; return 1; }
    service=$(find "$root" -path '*/share/dbus-1/services/example.tarvisto.Suche.service')
    [ -n "$service" ] || return 1
    prefix=${service%/share/dbus-1/services/*}
    # The file as installed, with its program moved along with the root.
    sed -i "s|^Exec=|Exec=$root|" "$service"
    INSTALLED_PREFIX=$prefix
    export XDG_DATA_DIRS="$prefix/share:/usr/share"
}

# activation_env NAME...: the bus starts services with these variables as they are here.
activation_env() {
    local name pairs=""
    for name in "$@"; do
        pairs+="${pairs:+, }'$name': '${!name}'"
    done
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.UpdateActivationEnvironment "{$pairs}" >/dev/null
}

# call METHOD ARGS...: a call on the service; prints gdbus's answer.
call() {
    local method=$1
    shift
    timeout 20 gdbus call --session -d "$SERVICE" -o "$OBJECT" -m "$method" "$@"
}

has_owner() {
    [ "$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner "$1")" = "(true,)" ]
}

# names IDS-ANSWER: the names GetResultMetas gives for the ids in a GetInitialResultSet answer,
# in that order, one a line.
names_of() {
    local ids
    ids=$(sed -e 's/^(//' -e 's/,)$//' -e 's/^@as //' <<<"$1")
    call "$GNOME.GetResultMetas" "$ids" | grep -o "'name': <'[^']*'>" | sed "s/'name': <'\(.*\)'>/\1/"
}

# on_private_bus SCRIPT: the first time, installs into a fresh root and runs SCRIPT again on a
# bus of its own that knows the root's service file (the bus reads XDG_DATA_DIRS when it starts);
# removes the root afterwards. On the bus it returns, with TMP and INSTALLED_PREFIX set.
on_private_bus() {
    if [ -n "${SUCHDIENST_TMP:-}" ]; then
        TMP=$SUCHDIENST_TMP
        INSTALLED_PREFIX=$SUCHDIENST_PREFIX
        return 0
    fi
    TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarvisto-suchdienst.XXXXXX")
    local rc=0
    install_root "$TMP/root" || rc=$?
    if [ "$rc" = 0 ]; then
        SUCHDIENST_TMP=$TMP SUCHDIENST_PREFIX=$INSTALLED_PREFIX dbus-run-session -- bash "$1" || rc=$?
    fi
    rm -rf "$TMP"
    exit "$rc"
}
