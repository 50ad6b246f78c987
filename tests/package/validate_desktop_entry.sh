# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes Debian's validator without a single remark, hints included, apart
# from SingleMainWindow: Debian 12's validator knows the entry format up to version 1.4, and the
# key came with 1.5 (lintian knows it).
set -euo pipefail
grep -qx 'SingleMainWindow=true' "$1" || { echo "SingleMainWindow=true is missing"; exit 1; }
# Every error is a line of the output, so an output without other lines has no other error.
out=$(desktop-file-validate "$1" 2>&1 |
    grep -v 'contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' || true)
if [ -n "$out" ]; then
    echo "$out"
    exit 1
fi
grep -qx 'Exec=tarvisto' "$1" || { echo "Exec is not the launcher"; exit 1; }
grep -qx 'Icon=tarvisto' "$1" || { echo "Icon is not the theme icon"; exit 1; }
echo "desktop entry valid"
