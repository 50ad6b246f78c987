# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes Debian's validator without a single remark, hints included.
set -euo pipefail
out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; exit 1; }
if [ -n "$out" ]; then
    echo "$out"
    exit 1
fi
grep -qx 'Exec=tarvisto' "$1" || { echo "Exec is not the launcher"; exit 1; }
grep -qx 'Icon=tarvisto' "$1" || { echo "Icon is not the theme icon"; exit 1; }
echo "desktop entry valid"
