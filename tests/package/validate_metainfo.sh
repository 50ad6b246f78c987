# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metadata as installed passes appstreamcli without warnings or errors.
set -euo pipefail
appstreamcli validate --no-net --explain "$1"
# Where users go with a bug, besides the home page.
grep -Eq '<url type="bugtracker">https://[^<]+</url>' "$1" || { echo "no bug-tracker URL"; exit 1; }
