# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogue belongs to its administrator: apt installs BUILD/package/tarvisto_*.deb into a
# fresh copy of the minimal Debian root, the catalogue in /etc/tarvisto is edited, and newer
# versions of the package, made here from the built one, are installed over it. One brings a
# changed catalogue: dpkg asks, the answer "keep" keeps the edit and puts the package's version
# beside it. The next brings that same catalogue again: the edit stays without a question. The
# program folder still leads to the edited file; a purge removes it.
#
# Environment: TARVISTO_SOURCE, TARVISTO_BUILD (with package/ and package-root/root.tar),
# TARVISTO_ARTIFACTS.
set -euo pipefail
source "${TARVISTO_SOURCE:?the source folder}/tests/package/privileged.sh"
package_become_root "$@"

build=${TARVISTO_BUILD:?the build folder}
artifacts="${TARVISTO_ARTIFACTS:-$PWD/e2e-artifacts}/package_upgrade"
archives="$build/package-root/archives"
log() { echo "[package_upgrade] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
expect_eq() { # ACTUAL EXPECTED WHAT
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
    log "ok: $3 is '$2'"
}
rm -rf "$artifacts"
mkdir -p "$artifacts" "$archives"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvisto-upgrade.XXXXXX")
root="$tmp/root"
# shellcheck disable=SC2154  # rc is set inside the trap
trap 'rc=$?; set +e; package_leave_root "$root"; rm -rf --one-file-system "$tmp"
    package_give_back "$artifacts" "$archives"; exit $rc' EXIT
debs=("$build"/package/tarvisto_*_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $build/package (the test package_deb makes it)"
deb=${debs[0]}
[ -f "$build/package-root/root.tar" ] || fail "no Debian root (the test package_root makes it)"

mkdir -p "$root"
tar -C "$root" -xf "$build/package-root/root.tar"
cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
find "$archives" -name '*.deb' -exec cp -t "$root/var/cache/apt/archives/" {} +
in_root() { (package_in_root "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"); }

# --- newer versions, made from the built package -----------------------------------------------
conf=etc/tarvisto/Abkuerzungen.ini
version=$(dpkg-deb -f "$deb" Version)
make_version() { # NEW-VERSION EXTRA-ENTRY: the package with this version and one entry more,
    # the same for the same EXTRA-ENTRY
    local dir="$tmp/$1"
    dpkg-deb -R "$deb" "$dir"
    sed -i "s/^Version: .*/Version: $1/" "$dir/DEBIAN/control"
    printf '%s\r\n%s\r\n' "$2" "vom Paket" >>"$dir/$conf"
    dpkg-deb --root-owner-group -Zxz -b "$dir" "$root/tmp/tarvisto_$1.deb" >/dev/null
    rm -rf "$dir"
}
make_version "$version+neu1" NEUEINTRAG
make_version "$version+neu2" NEUEINTRAG
cp "$deb" "$root/tmp/"

# --- install, edit ------------------------------------------------------------------------------
in_root apt-get update -qq >"$artifacts/apt.log" 2>&1 || fail "apt-get update failed in the root (see apt.log)"
in_root DEBIAN_FRONTEND=noninteractive nice -n 10 apt-get install -y --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$artifacts/apt.log" 2>&1 || fail "apt could not install the package (see apt.log)"
cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true
conffiles=$(in_root dpkg-query -W -f='${Conffiles}' tarvisto)
grep -q "^ /$conf [0-9a-f]\{32\}$" <<<"$conffiles" || fail "/$conf is no conffile: $conffiles"
log "ok: /$conf is a conffile"
printf '%s\r\n%s\r\n' EIGENER "vom Verwalter ergänzt" >>"$root/$conf"
edited=$(md5sum <"$root/$conf")

# --- an upgrade with a changed catalogue: dpkg asks, "N" keeps the edit ------------------------
out=$(printf 'N\n' | in_root dpkg -i "/tmp/tarvisto_$version+neu1.deb" 2>&1) ||
    fail "dpkg could not install $version+neu1: $out"
printf '%s\n' "$out" >"$artifacts/upgrade-1.log"
grep -q "Configuration file '/$conf'" <<<"$out" || fail "dpkg did not ask about /$conf: $out"
expect_eq "$(in_root dpkg-query -W -f='${Version}' tarvisto)" "$version+neu1" "version after the first upgrade"
expect_eq "$(md5sum <"$root/$conf")" "$edited" "the edited catalogue after an upgrade that changed it"
grep -q NEUEINTRAG "$root/$conf.dpkg-dist" || fail "the package's new catalogue is not beside it as .dpkg-dist"
log "ok: dpkg asked, kept the edit and put the new catalogue beside it"

# --- an upgrade with the same catalogue: no question, the edit stays ---------------------------
out=$(in_root dpkg -i "/tmp/tarvisto_$version+neu2.deb" </dev/null 2>&1) ||
    fail "dpkg could not install $version+neu2: $out"
printf '%s\n' "$out" >"$artifacts/upgrade-2.log"
! grep -q "Configuration file" <<<"$out" || fail "dpkg asked again: $out"
expect_eq "$(md5sum <"$root/$conf")" "$edited" "the edited catalogue after an upgrade that left it"
expect_eq "$(in_root cat "/usr/share/tarvisto/Einstellungen/Abkürzungen.ini" | md5sum)" "$edited" \
    "what the program folder's catalogue leads to"

# --- purge --------------------------------------------------------------------------------------
in_root dpkg --purge tarvisto >"$artifacts/purge.log" 2>&1 || fail "dpkg --purge failed (see purge.log)"
[ ! -e "$root/etc/tarvisto" ] || fail "/etc/tarvisto is left after a purge: $(ls -A "$root/etc/tarvisto")"
log "ok: a purge removes /etc/tarvisto"
log "passed"
