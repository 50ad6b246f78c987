# SPDX-License-Identifier: GPL-3.0-or-later
# The information window in a real X server: Ctrl+I opens it centred over the main window (with
# the title bar it draws itself, as openbox would keep its buttons on its own), the
# links turn blue under the pointer and stay underlined, each link hands its exact address to the
# desktop's handler, "Schließen" closes it, and Alt+F4 on it ends the program with exit code 0.
#
# The addresses the program was built with come from TARVISTO_HOMEPAGE_ADDRESS and
# TARVISTO_REPORT_ADDRESS, or else from the build folder's CMakeCache.txt (ctest runs the test
# there).
source "$(dirname "$0")/harness.sh"

cache_value() { # NAME
    sed -n "s/^$1:[A-Z]*=//p" CMakeCache.txt 2>/dev/null | head -n1
}
homepage=${TARVISTO_HOMEPAGE_ADDRESS:-$(cache_value TARVISTO_HOMEPAGE_ADDRESS)}
report=${TARVISTO_REPORT_ADDRESS:-$(cache_value TARVISTO_REPORT_ADDRESS)}
link_colour="0 53 213"

e2e_begin info
{ [ -n "$homepage" ] && [ -n "$report" ]; } || e2e_fail "the build's addresses are unknown"
e2e_start_display
e2e_install_url_recorder
e2e_prepare_workdir

main_title="Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")"

# frame_extents WID: "LEFT RIGHT TOP BOTTOM" of the window manager's frame.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}

# outer_rect WID: "X Y WIDTH HEIGHT" of the window with its frame.
outer_rect() {
    local x y w h l r t b
    read -r x y w h < <(e2e_window_geometry "$1")
    read -r l r t b < <(frame_extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# expect_centred INFO MAIN: the information window's outer rectangle is centred over the main
# window's, halves rounded toward zero, negative coordinates raised to 0.
expect_centred() {
    local ix iy iw ih mx my mw mh x y
    read -r ix iy iw ih < <(outer_rect "$1")
    read -r mx my mw mh < <(outer_rect "$2")
    x=$((mx + (mw - iw) / 2))
    y=$((my + (mh - ih) / 2))
    [ "$x" -lt 0 ] && x=0
    [ "$y" -lt 0 ] && y=0
    e2e_expect_eq "$ix $iy" "$x $y" "outer top-left of the information window over $mx $my ${mw}x$mh"
}

# run_rows FILE X Y W H R G B: for each row of the region, the length of the run of pixels of
# exactly R G B that starts at its left edge; prints "ROW LENGTH" for runs of 30 or more.
run_rows() {
    convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3 \4 \5/p' |
        awk -v r="$6" -v g="$7" -v b="$8" '
            { if ($1 == 0) open[$2] = 1
              if (open[$2] && $3 == r && $4 == g && $5 == b) run[$2]++; else open[$2] = 0 }
            END { for (y in run) if (run[y] >= 30) print y, run[y] }' | sort -n
}

# blue_pixels FILE X Y W H: how many pixels of the region are clearly blue (text in the hover
# colour, antialiased or not).
blue_pixels() {
    convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
        awk '$3 > $1 + 60 && $3 > $2 + 60 { n++ } END { print n + 0 }'
}

# wait_underline NAME X Y COLOUR: screenshots until the link at X, Y shows exactly one full-colour
# underline row; prints "ROW LENGTH".
wait_underline() {
    local name=$1 x=$2 y=$3 colour=$4 end shot rows
    end=$(e2e_deadline)
    while :; do
        shot=$(e2e_screenshot "$name")
        # shellcheck disable=SC2086
        rows=$(run_rows "$shot" "$x" "$y" 170 20 $colour)
        if [ "$(echo "$rows" | grep -c .)" = 1 ]; then
            echo "$rows"
            return 0
        fi
        e2e_before "$end" || e2e_fail "$name: no single underline in $colour at $x,$y (rows: $rows)"
        sleep 0.2
    done
}

e2e_start_program
main=$(e2e_wait_window "$main_title")
e2e_activate "$main"
e2e_screenshot main >/dev/null

# Ctrl+I opens it.
e2e_key ctrl+i
info=$(e2e_wait_window "Informationen")
e2e_activate "$info"
sleep 0.5
e2e_screenshot opened >/dev/null
# openbox keeps minimise and close on every title bar it draws: the window asks it for no frame
# and draws its own title bar and one-pixel border around the 300 x 270 inner area.
read -r _ _ ow oh < <(e2e_window_geometry "$info")
e2e_expect_eq "$(frame_extents "$info")" "0 0 0 0" "frame of the window manager around the information window"
e2e_expect_eq "$ow" 302 "width of the information window with its own border"
bar=$((oh - 270 - 2))
{ [ "$bar" -ge 16 ] && [ "$bar" -le 40 ]; } || e2e_fail "the information window has no title bar of its own ($oh high)"
read -r ix iy _ _ < <(e2e_inner_area "$info" 300 270)
expect_centred "$info" "$main"

# Esc and Ctrl+I change nothing while it is active.
e2e_key Escape
e2e_key ctrl+i
sleep 1
e2e_expect_eq "$(e2e_program_titles | grep -c '^Informationen$')" 1 "information windows after Esc and Ctrl+I"
e2e_expect_eq "$(e2e_wait_window "Informationen")" "$info" "information window after Esc and Ctrl+I"
e2e_alive "$E2E_PID" || e2e_fail "the program ended on Esc"

# The links: black and underlined, blue and underlined under the pointer.
for link in 200 220; do
    lx=$((ix + 130))
    ly=$((iy + link))
    xdotool mousemove $((ix + 20)) $((iy + 110))
    away=$(wait_underline "link-$link-away" "$lx" "$ly" "0 0 0")
    read -r black_row black_len <<<"$away"
    [ "$(blue_pixels "$E2E_ARTIFACTS/link-$link-away.png" "$lx" "$ly" 170 20)" = 0 ] ||
        e2e_fail "link at y $link shows blue without the pointer"
    xdotool mousemove $((lx + 10)) $((ly + 6))
    hover=$(wait_underline "link-$link-hover" "$lx" "$ly" "$link_colour")
    read -r blue_row blue_len <<<"$hover"
    e2e_expect_eq "$blue_row $blue_len" "$black_row $black_len" "underline row and width of the link at y $link under the pointer"
    [ "$black_row" -ge 8 ] || e2e_fail "the underline of the link at y $link is at row $black_row"
    above=$(blue_pixels "$E2E_ARTIFACTS/link-$link-hover.png" "$lx" "$ly" 170 "$blue_row")
    [ "$above" -gt 20 ] || e2e_fail "the text of the link at y $link is not blue under the pointer ($above pixels)"
    e2e_log "ok: link at y $link: underline row $black_row, $black_len px, $above blue text pixels"
done

# Each link hands its address to the desktop and the window stays open.
xdotool mousemove $((ix + 140)) $((iy + 206)) click 1
e2e_expect_eq "$(e2e_opened_urls 1 | sed -n 1p)" "$homepage" "address opened by the homepage link"
xdotool mousemove $((ix + 140)) $((iy + 226)) click 1
e2e_expect_eq "$(e2e_opened_urls 2 | sed -n 2p)" "mailto:$report" "address opened by the e-mail link"
e2e_expect_eq "$(e2e_wait_window "Informationen")" "$info" "information window after the links"

# "Schließen" closes it and leaves the program running.
xdotool mousemove $((ix + 240)) $((iy + 250)) click 1
e2e_wait_gone "Informationen"
e2e_alive "$E2E_PID" || e2e_fail "the program ended on \"Schließen\""
e2e_screenshot closed >/dev/null
e2e_log "ok: \"Schließen\" closed the information window"

# With the main window moved up and left, the window opens anew at the screen's corner.
xdotool windowmove "$main" -250 -200
sleep 0.5
e2e_activate "$main"
e2e_key ctrl+i
info=$(e2e_wait_window "Informationen")
sleep 0.5
e2e_screenshot reopened >/dev/null
expect_centred "$info" "$main"

# Alt+F4 on it ends the whole program.
e2e_close_window "$info"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Alt+F4 on the information window"
