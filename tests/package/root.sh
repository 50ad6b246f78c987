# SPDX-License-Identifier: GPL-3.0-or-later
# A minimal Debian root of this machine's release for the installed-package test, made with
# debootstrap once and kept as a tar file in the build folder (package-root/root.tar); a copy
# older than a week is made again. Besides the minimal base it holds man-db and a German locale,
# for reading the manual pages as a user would.
#
# Environment: TARVISTO_BUILD (the build folder).
set -euo pipefail
source "$(dirname "$0")/privileged.sh"
package_become_root "$@"

cache="${TARVISTO_BUILD:?the build folder}/package-root"
tarball="$cache/root.tar"
if [ -n "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
    echo "using the root made earlier: $tarball"
    exit 0
fi
for tool in debootstrap tar; do
    command -v "$tool" >/dev/null || { echo "'$tool' is missing (tools/install-deps installs it)"; exit 1; }
done

. /etc/os-release
release=${VERSION_CODENAME:?no release name in /etc/os-release}
sources=/etc/apt/sources.list.d/debian.sources
mirror=$(awk '/^URIs:/ { print $2; exit }' "$sources" 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '/^deb / { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

mkdir -p "$cache"
package_give_back "$cache"
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvisto-root.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
root="$work/root"
echo "making a minimal Debian $release root from $mirror ..."
start=$SECONDS
# Niced, as the package's build: end-to-end tests run meanwhile.
(package_isolated nice -n 10 debootstrap --variant=minbase --include=man-db,locales "$release" "$root" "$mirror") \
    >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log"; exit 1; }

# The same package sources as this machine (its updates included), none of its other settings.
if [ -f "$sources" ]; then
    rm -f "$root/etc/apt/sources.list"
    cp "$sources" "$root/etc/apt/sources.list.d/"
fi
echo 'de_DE.UTF-8 UTF-8' >"$root/etc/locale.gen"
chroot "$root" locale-gen >>"$cache/debootstrap.log" 2>&1
# A root thrown away after each test needs no syncing to disk.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/tarvisto-test"
rm -rf "$root"/var/cache/apt/archives/*.deb

tar -C "$root" -cf "$tarball.new" .
mv "$tarball.new" "$tarball"
package_give_back "$cache"
echo "made $tarball ($(du -m "$tarball" | cut -f1) MB) in $((SECONDS - start)) s"
