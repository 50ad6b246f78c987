# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metadata as installed passes appstreamcli without warnings or errors.
set -euo pipefail
appstreamcli validate --no-net --explain "$1"
