#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search service shows the real window: activating a result starts the installed program
# through its launcher under Xvfb, and the abbreviation arrives in its search field through the
# one-program channel (the rows turn blue); a second request reaches the running window. Skipped
# (77) while the window program does not own its channel on the session bus.
set -euo pipefail
source "${TARVISTO_SOURCE:?}/tests/suchdienst/common.sh"
on_private_bus "$0"
source "$TARVISTO_SOURCE/tests/e2e/harness.sh"
e2e_begin suchdienst_window
e2e_start_display

# blue_pixels SHOT WID: pixels of the window in the highlight's blue.
blue_pixels() {
    local x y w h
    read -r x y w h < <(e2e_window_geometry "$2")
    convert "$1" -crop "${w}x$h+$x+$y" +repage -fill black +opaque "rgb(0,0,255)" \
        -fill white -opaque "rgb(0,0,255)" -format "%[fx:round(mean*w*h)]" info:
}
# tarvisto_window: the id of the program's main window, whatever its version in the title.
tarvisto_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Tarvisto ' 2>/dev/null || true); do
        echo "$id"
        return 0
    done
    return 1
}

export TARVISTO_KATALOG="$TARVISTO_SOURCE/data/Einstellungen/Abkürzungen.ini"
export QT_QPA_PLATFORM=xcb HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p "$HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
activation_env TARVISTO_KATALOG DISPLAY XAUTHORITY QT_QPA_PLATFORM HOME XDG_RUNTIME_DIR

initial=$(call "$GNOME.GetInitialResultSet" "['cpu']")
cpu_id=$(grep -o "'[0-9]*\.[0-9]*'" <<<"$initial" | head -n1)
e2e_expect_eq "$(call "$GNOME.GetResultMetas" "[$cpu_id]" | grep -o "'name': <'[^']*'>")" "'name': <'CPU'>" "the first result"
has_owner "$WINDOW" && e2e_fail "a window program runs before the test started one"
call "$GNOME.ActivateResult" "$cpu_id" "['cpu']" 0 >/dev/null

e2e_wait_until "the launcher started no window" tarvisto_window
wid=$(tarvisto_window)
e2e_track_pid "$(xdotool getwindowpid "$wid")"
e2e_log "ok: activating a result started the installed program through its launcher"
end=$(e2e_deadline)
until has_owner "$WINDOW"; do
    if ! e2e_before "$end"; then
        e2e_screenshot started-without-channel >/dev/null
        e2e_log "SKIP: the window program does not own $WINDOW on the session bus (its one-program channel is not in this build)"
        exit 77
    fi
    sleep 0.1
done

# The service sends the text once the name appears: the window's own search highlights CPU.
end=$(e2e_deadline)
while :; do
    shot=$(e2e_screenshot shown-cpu)
    [ "$(blue_pixels "$shot" "$wid")" -gt 500 ] && break
    e2e_before "$end" || e2e_fail "the started window did not get CPU into its search field (see shown-cpu.png)"
    sleep 0.2
done
e2e_log "ok: the abbreviation arrived in the search field of the started window"

# A running window gets the terms through its channel: nothing matches these.
call "$GNOME.LaunchSearch" "['qqqqqq']" 0 >/dev/null
end=$(e2e_deadline)
while :; do
    shot=$(e2e_screenshot shown-nothing)
    [ "$(blue_pixels "$shot" "$wid")" -eq 0 ] && break
    e2e_before "$end" || e2e_fail "LaunchSearch did not reach the running window (see shown-nothing.png)"
    sleep 0.2
done
call "$RUNNER.Run" "$(grep -o "'[0-9]*\.[0-9]*'" <<<"$initial" | head -n1 | tr -d "'")" "" >/dev/null
end=$(e2e_deadline)
while :; do
    shot=$(e2e_screenshot shown-again)
    [ "$(blue_pixels "$shot" "$wid")" -gt 500 ] && break
    e2e_before "$end" || e2e_fail "Run did not reach the running window (see shown-again.png)"
    sleep 0.2
done
e2e_log "ok: LaunchSearch and Run reach the running window"
