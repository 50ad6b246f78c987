#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The staged program in a real X server: its title carries the version taken from the size of the
# file "Tarvisto" in its working folder, a close request from the window manager ends it with
# exit code 0, and it starts the same way in a working folder that holds none of its files.
source "$(dirname "$0")/harness.sh"

# run_case NAME TITLE [EXECUTABLE]: start, check the title, take a shot, close, check exit code 0.
run_case() {
    local name=$1 title=$2 wid
    e2e_start_program "${3:-}"
    wid=$(e2e_wait_window "$title")
    e2e_expect_eq "$(e2e_window_title "$wid")" "$title" "$name: title"
    sleep 1 # let the list and the status bar paint before the shot
    e2e_screenshot "$name" >/dev/null
    e2e_close_window "$wid"
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "$name: exit code after a close request"
}

e2e_begin spine
e2e_require_stage
e2e_start_display --tray

e2e_prepare_workdir
run_case main-window "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"

e2e_prepare_workdir --empty
run_case empty-folder "Tarvisto 0.-1" "$TARVISTO_STAGE/Tarvisto"

# The size is read from the working folder, not from the running executable.
e2e_prepare_workdir --empty
mkdir "$E2E_WORK/Tarvisto"
run_case folder-named-like-the-program "Tarvisto 0.-2" "$TARVISTO_STAGE/Tarvisto"

e2e_prepare_workdir --empty
truncate -s 74752 "$E2E_WORK/Tarvisto"
run_case small-executable "Tarvisto 0.74752" "$TARVISTO_STAGE/Tarvisto"
