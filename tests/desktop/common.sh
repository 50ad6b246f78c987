# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the desktop tests: the expected title, the highlight check and a session-bus query.
source "${TARVISTO_SOURCE:?the source folder}/tests/e2e/harness.sh"

main_title() { echo "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"; }

# blue_pixels SHOT WID: pixels of the window that are exactly the highlight's blue.
blue_pixels() {
    local x y w h
    read -r x y w h < <(e2e_window_geometry "$2")
    convert "$1" -crop "${w}x$h+$x+$y" +repage -fill black +opaque "rgb(0,0,255)" \
        -fill white -opaque "rgb(0,0,255)" -format "%[fx:round(mean*w*h)]" info:
}

# expect_search_highlights WID TEXT: typing TEXT turns some rows white on blue.
expect_search_highlights() {
    local shot end
    shot=$(e2e_screenshot before-search)
    e2e_expect_eq "$(blue_pixels "$shot" "$1")" 0 "highlighted pixels before a search"
    e2e_activate "$1"
    e2e_click_search_field "$1"
    e2e_type "$2"
    end=$(e2e_deadline)
    while :; do
        shot=$(e2e_screenshot searched)
        [ "$(blue_pixels "$shot" "$1")" -gt 500 ] && break
        e2e_before "$end" || e2e_fail "typing '$2' highlighted no row (see searched.png)"
        sleep 0.2
    done
    e2e_log "ok: typing '$2' highlights rows"
}

# window_visible TITLE: whether a window of the program with exactly this title is shown.
window_visible() { e2e_window_shown "$1"; }

