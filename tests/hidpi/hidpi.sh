#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# High-density screens: at two device pixels per pixel the window, its controls and its pictures
# scale as one. The staged program runs three times: at scale 1, with QT_SCALE_FACTOR=2, and on
# a 192-dpi screen with Xft.dpi set as a desktop sets it and QT_ENABLE_HIGHDPI_SCALING=1. Each
# run's screenshot gives the rectangles of the inner area, both picture controls, the status
# bar's icon, the search field and the list; the scaled runs must show exactly twice the
# rectangles of the first. The picture files are icons whose 16, 32 and 64 pixel images have
# colours of their own, so the colour on screen tells which image was drawn: at scale 2 the
# picture controls show the 64 pixel image and the status bar the 32 pixel one.
source "${TARVISTO_SOURCE:?the source folder}/tests/e2e/harness.sh"

# The colours of the 16, 32 and 64 pixel images of the three icons.
search_colours=("200 0 200" "200 0 0" "0 200 0")
catalogue_colours=("100 0 100" "200 100 0" "0 100 200")
done_colours=("0 200 200" "200 200 0" "50 50 50")

# write_icon FILE FIRST-SIZE COLOUR16 COLOUR32 COLOUR64: an icon of three solid images, the one
# of FIRST-SIZE first (the size it is laid out at), drawn with tools/make-pictures' own writer.
write_icon() {
    python3 - "$TARVISTO_SOURCE/tools/make-pictures" "$@" <<'EOF'
import importlib.machinery, importlib.util, sys
loader = importlib.machinery.SourceFileLoader("make_pictures", sys.argv[1])
spec = importlib.util.spec_from_loader("make_pictures", loader)
pictures = importlib.util.module_from_spec(spec)
loader.exec_module(pictures)
path, first = sys.argv[2], int(sys.argv[3])
colours = {16: sys.argv[4], 32: sys.argv[5], 64: sys.argv[6]}
order = [first] + [s for s in (16, 32, 64) if s != first]
images = [(pictures.Canvas(s, s, tuple(int(v) for v in colours[s].split())), 32) for s in order]
with open(path, "wb") as f:
    f.write(pictures.ico_bytes(images))
EOF
}

# colour_rect SHOT X Y W H "R G B": "X Y W H" of the pixels of exactly that colour inside the
# area (relative to it), "none" when there are none.
colour_rect() {
    local count
    count=$(convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb(${6// /,})" \
        -fill white -opaque "rgb(${6// /,})" -format "%[fx:round(mean*w*h)]" info:)
    if [ "$count" = 0 ]; then
        echo none
        return
    fi
    convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb(${6// /,})" \
        -fill white -opaque "rgb(${6// /,})" -format "%@" info: | tr 'x+' '  ' |
        awk '{ print $3, $4, $1, $2 }'
}

# measure CASE SCALE ENV...: starts the program with ENV, prints the rectangles of its window as
# "NAME X Y W H" lines (device pixels, relative to the inner area), one for each part.
measure() {
    local case=$1 s=$2 wid x y w h shot pic mb
    shift 2
    e2e_prepare_workdir
    e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" CPU Hauptprozessor GPU Grafikprozessor
    write_icon "$E2E_WORK/Symbole/Suchen.ico" 32 "${search_colours[@]}"
    write_icon "$E2E_WORK/Symbole/Abkürzung.ico" 32 "${catalogue_colours[@]}"
    write_icon "$E2E_WORK/Symbole/Fertig.ico" 16 "${done_colours[@]}"
    E2E_PROGRAM_ENV=("$@")
    e2e_start_program
    wid=$(e2e_wait_window "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")")
    read -r x y w h < <(e2e_window_geometry "$wid")
    # The search field is measured with the focus, whose frame Qt draws in whole device pixels.
    e2e_activate "$wid"
    e2e_key Tab
    sleep 1 # the list and the status bar paint
    shot=$(e2e_screenshot "$case")
    echo "window 0 0 $w $h"
    local big=1
    [ "$s" = 2 ] && big=2
    # The picture controls and the status bar's icon, each in the colour of the image that the
    # scale asks for.
    pic=$(colour_rect "$shot" "$x" "$y" $((120 * s)) $((200 * s)) "${search_colours[$big]}")
    echo "search-picture $pic"
    read -r _ mb _ _ <<<"$pic"
    [ "$pic" != none ] && mb=$((mb - 30 * s)) || mb=0 # the menu bar's height
    echo "catalogue-picture $(colour_rect "$shot" "$x" $((y + 100 * s)) $((120 * s)) $((200 * s)) "${catalogue_colours[$big]}" |
        awk -v d=$((100 * s)) '$0 != "none" { $2 += d } { print }')"
    echo "status-icon $(colour_rect "$shot" "$x" $((y + h - 40 * s)) $((100 * s)) $((40 * s)) "${done_colours[$((big - 1))]}" |
        awk -v d=$((h - 40 * s)) '$0 != "none" { $2 += d } { print }')"
    # The search field's and the list's white inside.
    echo "search-field $(colour_rect "$shot" $((x + 115 * s)) $((y + mb + 45 * s)) $((110 * s)) $((30 * s)) "255 255 255" |
        awk -v dx=$((115 * s)) -v dy=$((mb + 45 * s)) '$0 != "none" { $1 += dx; $2 += dy } { print }')"
    echo "list $(colour_rect "$shot" $((x + 55 * s)) $((y + mb + 125 * s)) $((430 * s)) $((110 * s)) "255 255 255" |
        awk -v dx=$((55 * s)) -v dy=$((mb + 125 * s)) '$0 != "none" { $1 += dx; $2 += dy; $4 += $2; $2 = "-"; $4 = "bottom " $4 } { print }')"
    e2e_key Escape
    e2e_wait_exit
    e2e_expect_eq "$E2E_EXIT_CODE" 0 "$case: exit code after Esc"
}

# doubled: every number of the lines on stdin times two.
doubled() { awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+$/) $i *= 2; print }'; }

# expect_twice CASE SINGLE DOUBLE: each part's rectangle in DOUBLE is twice the one in SINGLE.
expect_twice() {
    local want got part
    while read -r part _; do
        want=$(grep "^$part " <<<"$2" | doubled)
        got=$(grep "^$part " <<<"$3")
        e2e_expect_eq "$got" "$want" "$1: $part, twice its scale-1 rectangle"
    done <<<"$2"
}

e2e_begin hidpi
e2e_require_stage
e2e_start_display --screen 2048x1536x24
# Here, not in the measuring subshells, whose bus the cleanup would never see.
e2e_start_session_bus

single=$(measure scale-1 1)
e2e_log "scale 1: $(tr '\n' ';' <<<"$single")"
grep -q none <<<"$single" && e2e_fail "scale 1: a part was not found (see scale-1.png)"
e2e_expect_eq "$(grep '^window ' <<<"$single")" "window 0 0 500 290" "scale 1: inner area"
e2e_expect_eq "$(grep '^search-picture ' <<<"$single" | cut -d' ' -f4-)" "32 32" "scale 1: size of the search picture"

double=$(measure scale-factor-2 2 QT_SCALE_FACTOR=2)
e2e_log "QT_SCALE_FACTOR=2: $(tr '\n' ';' <<<"$double")"
expect_twice "QT_SCALE_FACTOR=2" "$single" "$double"
e2e_stop_display

# A desktop on a 192-dpi screen: the X resource Xft.dpi, and Qt told to follow it.
e2e_start_display --screen 2048x1536x24 --dpi 192
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
dpi=$(measure dpi-192 2 QT_ENABLE_HIGHDPI_SCALING=1)
e2e_log "192 dpi: $(tr '\n' ';' <<<"$dpi")"
expect_twice "192 dpi" "$single" "$dpi"
