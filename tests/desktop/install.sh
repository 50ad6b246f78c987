#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as the user has it, for the desktop tests: the build installed with the same rules
# the Debian package installs through (launcher, program folder, desktop entry, icons), into a
# private prefix of the build folder, made afresh each run.
#
#   install.sh BUILD-FOLDER PREFIX
set -euo pipefail
build=${1:?the build folder} prefix=${2:?the prefix}
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$prefix.log"
for file in bin/tarvisto libexec/tarvisto/Tarvisto share/tarvisto/Tarvisto share/applications/tarvisto.desktop; do
    [ -e "$prefix/$file" ] || { echo "the installation has no $file (see $prefix.log)"; exit 1; }
done
echo "installed into $prefix"
