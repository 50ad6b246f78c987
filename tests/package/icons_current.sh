# SPDX-License-Identifier: GPL-3.0-or-later
# The committed theme icons are what packaging/make-icons draws from the program's logo today.
set -euo pipefail
packaging=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$packaging/make-icons" "$tmp" >/dev/null
stale=0
for drawn in "$tmp"/*/tarvisto.png; do
    size=$(basename "$(dirname "$drawn")")
    if ! cmp -s "$drawn" "$packaging/icons/$size/tarvisto.png"; then
        echo "icons/$size/tarvisto.png differs from the logo: run packaging/make-icons"
        stale=1
    fi
done
exit "$stale"
