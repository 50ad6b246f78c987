#!/usr/bin/env bash
# The staged program in a real X server: its title carries the version taken from the size of the
# executable, a close request from the window manager ends it with exit code 0, and it starts
# the same way in a working folder that holds none of its files.
source "$(dirname "$0")/harness.sh"

# The version text as the program derives it from a file size.
version_of_size() {
    local size=$1
    if [ "$size" -ge 100000 ]; then
        echo "${size:0:1}.${size:1:5}"
    else
        echo "0.$size"
    fi
}

e2e_begin spine
e2e_require_stage
e2e_start_display --tray

# The program in a copy of its staged folder.
e2e_prepare_workdir
size=$(stat -c %s "$E2E_WORK/Tarvisto")
title="Tarvisto $(version_of_size "$size")"
e2e_start_program
wid=$(e2e_wait_window "$title")
e2e_expect_eq "$(e2e_window_title "$wid")" "$title" "title of the main window"
sleep 1 # let the list and the status bar paint before the shot
e2e_screenshot main-window >/dev/null
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after a close request"

# The staged program started in an empty working folder: no executable there, so version 0.-1.
e2e_prepare_workdir --empty
e2e_start_program "$TARVISTO_STAGE/Tarvisto"
wid=$(e2e_wait_window "Tarvisto 0.-1")
e2e_expect_eq "$(e2e_window_title "$wid")" "Tarvisto 0.-1" "title in an empty folder"
sleep 1
e2e_screenshot empty-folder >/dev/null
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code in an empty folder"
