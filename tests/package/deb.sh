# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a distribution builds it: dpkg-buildpackage on a clean copy of the
# sources (no build folders), then the package's fields, its files as unpacked, stripped
# executables, and lintian without a single error or warning. The package is left in
# BUILD/package/ for the installed-package test.
#
# Environment: TARVISTO_SOURCE, TARVISTO_BUILD (the build folder), TARVISTO_ARTIFACTS,
# TARVISTO_VERSION (the project's version).
set -euo pipefail
source=${TARVISTO_SOURCE:?the source folder}
out="${TARVISTO_BUILD:?the build folder}/package"
artifacts="${TARVISTO_ARTIFACTS:-$PWD/e2e-artifacts}/package_deb"
log() { echo "[package_deb] $*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}
expect_eq() { # ACTUAL EXPECTED WHAT
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
    log "ok: $3 is '$2'"
}
for tool in dpkg-buildpackage dh lintian readelf appstreamcli; do
    command -v "$tool" >/dev/null || fail "'$tool' is missing (tools/install-deps installs it)"
done
rm -rf "$out" "$artifacts"
mkdir -p "$out/src" "$artifacts"

# --- the build ---------------------------------------------------------------------------------
# The files of a checkout: tracked and new ones, nothing that git ignores (build folders).
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard) |
        (cd "$source" && tar --null -T - -cf -) | tar -C "$out/src" -xf -
else
    tar -C "$source" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$out/src" -xf -
fi
# As many compile jobs as ctest counts for this test (PROCESSORS).
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
log "dpkg-buildpackage -us -uc -b (the suite runs the tests, so nocheck)"
start=$SECONDS
# Niced: the end-to-end tests that run meanwhile wait for windows with deadlines.
(cd "$out/src" && DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
    nice -n 10 dpkg-buildpackage -us -uc -b) >"$artifacts/dpkg-buildpackage.log" 2>&1 ||
    fail "dpkg-buildpackage failed (see dpkg-buildpackage.log): $(tail -n 3 "$artifacts/dpkg-buildpackage.log")"
log "built in $((SECONDS - start)) s"
version=$(cd "$out/src" && dpkg-parsechangelog -S Version)
expect_eq "$version" "${TARVISTO_VERSION:?the project version}" "the version in debian/changelog"
rm -rf "$out/src"
deb="$out/tarvisto_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") beside the sources: $(ls "$out")"

# --- the fields --------------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
expect_eq "$(field Package)" tarvisto "package name"
expect_eq "$(field Recommends)" "qt6-translations-l10n, xdg-utils, qt6-wayland, qt6-gtk-platformtheme" \
    "Recommends"
depends=$(field Depends)
log "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done

# --- the files ---------------------------------------------------------------------------------
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
dpkg-deb -c "$deb" >"$artifacts/contents.txt"
expect_file() { [ -f "$tree/$1" ] || fail "the package lacks /$1"; }
expect_file usr/bin/tarvisto
[ -x "$tree/usr/bin/tarvisto" ] || fail "the launcher is not executable"
for file in usr/libexec/tarvisto/Tarvisto usr/libexec/tarvisto/Start \
    usr/share/applications/tarvisto.desktop usr/share/metainfo/example.tarvisto.Tarvisto.metainfo.xml \
    usr/share/man/man1/tarvisto.1.gz usr/share/man/de/man1/tarvisto.1.gz \
    usr/share/doc/tarvisto/copyright usr/share/doc/tarvisto/changelog.gz \
    usr/share/tarvisto/Symbole/Tarvisto-16.ico usr/share/tarvisto/Bilder/Banner.bmp \
    "etc/tarvisto/Abkuerzungen.ini"; do
    expect_file "$file"
done
for size in 16 32 48 64 128 256; do
    expect_file "usr/share/icons/hicolor/${size}x${size}/apps/tarvisto.png"
done
# The program folder's links stand for the executables, relative, so they hold in any root.
for name in Tarvisto Start; do
    link="$tree/usr/share/tarvisto/$name"
    [ -L "$link" ] || fail "$name in the program folder is not a link"
    expect_eq "$(readlink "$link")" "../../libexec/tarvisto/$name" "where $name in the program folder leads"
done
# The catalogue is the administrator's: a conffile, which the program folder leads to.
link="$tree/usr/share/tarvisto/Einstellungen/Abkürzungen.ini"
[ -L "$link" ] || fail "the program folder's catalogue is not a link"
expect_eq "$(readlink "$link")" "/etc/tarvisto/Abkuerzungen.ini" "where the program folder's catalogue leads"
expect_eq "$(dpkg-deb --info "$deb" conffiles)" "/etc/tarvisto/Abkuerzungen.ini" "the conffiles"
for name in libexec/tarvisto/Tarvisto libexec/tarvisto/Start bin/tarvisto; do
    sections=$(readelf -S --wide "$tree/usr/$name")
    if grep -Eq '\.(symtab|debug_info|debug_line) ' <<<"$sections"; then
        fail "$name is not stripped"
    fi
done
log "ok: the executables and the launcher are stripped"
appstreamcli validate-tree --no-net "$tree" >"$artifacts/validate-tree.log" 2>&1 ||
    fail "appstreamcli rejects the installed tree (see validate-tree.log)"
rm -rf "$tree"

# --- lintian -----------------------------------------------------------------------------------
changes="$out/tarvisto_${version}_$(dpkg --print-architecture).changes"
lintian --fail-on error,warning "$changes" >"$artifacts/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$artifacts/lintian.txt")"
log "ok: lintian reports no error and no warning"
# The overrides still match something (an unused one is itself a tag), and nothing else is left
# at the info and pedantic levels.
lintian -I --pedantic --show-overrides "$changes" 2>&1 | grep -v '^running with root' \
    >"$artifacts/lintian-all.txt" || true
expect_eq "$(grep -c '^O: tarvisto: spelling-error-in-binary' "$artifacts/lintian-all.txt")" 3 \
    "spelling false positives overridden"
others=$(grep -Ev '^(O|N): ' "$artifacts/lintian-all.txt" || true)
[ -z "$others" ] || fail "lintian -I --pedantic: $others"
log "ok: lintian -I --pedantic reports nothing but the overridden spellings"
log "passed"
