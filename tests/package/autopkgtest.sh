# SPDX-License-Identifier: GPL-3.0-or-later
# The package's own autopkgtest (debian/tests), run by autopkgtest as Debian's CI runs it, here
# with the chroot backend in a fresh copy of the minimal Debian root: the built package and the
# tests' dependencies are installed with apt first; then autopkgtest runs in a network namespace
# of its own, so that the X server of the test cannot meet another one's abstract socket.
#
# Environment: TARVISTO_SOURCE, TARVISTO_BUILD (with package/ and package-root/root.tar),
# TARVISTO_ARTIFACTS.
set -euo pipefail
source "${TARVISTO_SOURCE:?the source folder}/tests/package/privileged.sh"
package_become_root "$@"

source=$TARVISTO_SOURCE
build=${TARVISTO_BUILD:?the build folder}
artifacts="${TARVISTO_ARTIFACTS:-$PWD/e2e-artifacts}/package_autopkgtest"
archives="$build/package-root/archives"
log() { echo "[package_autopkgtest] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
command -v autopkgtest >/dev/null || fail "'autopkgtest' is missing (tools/install-deps installs it)"
rm -rf "$artifacts"
mkdir -p "$artifacts" "$archives"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvisto-autopkgtest.XXXXXX")
root="$tmp/root"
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
cp "$deb" "$root/tmp/"
in_root() { (package_in_root "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"); }

# The tests' dependencies, as debian/tests/control names them ("@" is the package), and what
# autopkgtest itself needs in the testbed (dpkg-dev to unpack the tests' source, apt-utils for
# its local archive of the package).
depends=$(sed -n 's/^Depends: *//p' "$source/debian/tests/control" | tr ',' '\n' |
    sed 's/^ *//; s/ *$//' | grep -vx '@' | tr '\n' ' ')
depends="$depends dpkg-dev apt-utils"
log "test dependencies: $depends"
start=$SECONDS
in_root apt-get update -qq >"$artifacts/apt.log" 2>&1 || fail "apt-get update failed in the root (see apt.log)"
# shellcheck disable=SC2086
in_root DEBIAN_FRONTEND=noninteractive nice -n 10 apt-get install -y --no-install-recommends \
    "/tmp/$(basename "$deb")" $depends >>"$artifacts/apt.log" 2>&1 ||
    fail "apt could not install the package and the tests' dependencies (see apt.log)"
cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true
log "installed in $((SECONDS - start)) s"

# The source package's debian/ is all autopkgtest reads from the tree.
mkdir -p "$tmp/src"
cp -a "$source/debian" "$tmp/src/"
rc=0
# Inside a chroot, whose root is no mount point, there is no private mount namespace: the network
# namespace comes alone then, and package_leave_root unmounts /proc.
package_isolated_network() {
    local mounts=(--mount --propagation private)
    unshare --mount --propagation private true 2>/dev/null || mounts=()
    exec unshare "${mounts[@]}" --net sh -c '
        mountpoint -q "$1/proc" || mount -t proc proc "$1/proc" || exit 125
        shift
        exec "$@"' package-autopkgtest "$@"
}
(package_isolated_network "$root" autopkgtest --output-dir "$artifacts/out" --no-auto-control \
    "$deb" "$tmp/src/" -- chroot "$root") >"$artifacts/autopkgtest.log" 2>&1 || rc=$?
cat "$artifacts/autopkgtest.log" >&2
[ "$rc" = 0 ] || fail "autopkgtest ended with $rc (see autopkgtest.log)"
grep -Eq '^smoke +PASS' "$artifacts/out/summary" || fail "the smoke test did not pass: $(cat "$artifacts/out/summary")"
log "ok: $(cat "$artifacts/out/summary")"
log "passed"
