# SPDX-License-Identifier: GPL-3.0-or-later
# Search as you type in the running program: xdotool types into the search field and the
# screenshots show which rows are drawn white on blue, and where the list is scrolled to.
source "$(dirname "$0")/harness.sh"

# white_text_in SHOT X0 X1 Y: whether the row Y between X0 and X1 holds white text (antialiased).
white_text_in() {
    convert "$1" -crop "$(($3 - $2))x1+$2+$4" +repage -depth 8 txt:- |
        awk -F'[ :,()]+' 'NR > 1 && $3 > 200 && $4 > 200 && $5 > 200 { found = 1 } END { exit !found }'
}

e2e_begin search
e2e_start_display

# Rows: 0 CPU, 1 cpu, 2 CPU-Cache, 3 Cpu, 4 GPU (RAM only in its description).
e2e_prepare_workdir
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" \
    CPU "Hauptprozessor" cpu "klein geschrieben" CPU-Cache "Zwischenspeicher" \
    Cpu "gemischt" GPU "Grafikprozessor mit eigenem RAM"
e2e_start_program
wid=$(e2e_wait_window "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")")
read -r wx wy _ _ < <(e2e_window_geometry "$wid")
column=$((wx + 430)) # inside cell 1 of the list (x = 60), right of the short descriptions

shot=$(e2e_screenshot before)
e2e_expect_eq "$(e2e_blue_bands "$shot" "$column" | wc -l)" 0 "highlighted rows before typing"

e2e_activate "$wid"
e2e_click_search_field "$wid"
e2e_type "c"
# Grid lines part the rows, so each highlighted row is a band of its own: CPU, CPU-Cache, Cpu.
shot=$(e2e_wait_for_bands typed-c "$column" 3)
e2e_type "p"
shot=$(e2e_wait_for_bands typed-cp "$column" 2)
e2e_type "u"
shot=$(e2e_wait_for_bands typed-cpu "$column" 2)
# CPU and CPU-Cache, with the row "cpu" between them left black on white.
mapfile -t bands < <(e2e_blue_bands "$shot" "$column")
read -r top0 bottom0 <<<"${bands[0]}"
read -r top1 bottom1 <<<"${bands[1]}"
height=$((bottom0 - top0 + 1))
e2e_expect_eq "$((bottom1 - top1 + 1))" "$height" "height of the second highlighted row"
gap=$((top1 - bottom0 - 1))
{ [ "$gap" -ge $((height - 2)) ] && [ "$gap" -le $((height + 2)) ]; } ||
    e2e_fail "one unhighlighted row should lie between the matches (gap $gap, row $height)"
white_text_in "$shot" $((wx + 62)) $((wx + 150)) $(((top0 + bottom0) / 2)) ||
    e2e_fail "the first match's text is not white"
e2e_log "ok: c, cp, cpu each highlight CPU and CPU-Cache, white on blue"

e2e_key BackSpace BackSpace BackSpace
shot=$(e2e_wait_for_bands emptied "$column" 0)
e2e_log "ok: an empty search field leaves every row black on white"

e2e_type "ram"
shot=$(e2e_wait_for_bands typed-ram "$column" 0)
e2e_log "ok: a text found only in a description highlights nothing"
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"

# A long catalogue whose last match lies far below: the list ends scrolled so that it shows.
e2e_prepare_workdir
lines=(CPU "erste")
for i in $(seq 1 60); do lines+=("X$i" "Füllzeile $i"); done
lines+=(ZCPU "letzte")
e2e_write_catalogue "$E2E_WORK/Einstellungen/Abkürzungen.ini" "${lines[@]}"
e2e_start_program
wid=$(e2e_wait_window "Tarvisto $(e2e_version_of "$E2E_WORK/Tarvisto")")
e2e_activate "$wid"
xdotool mousemove --window "$wid" 150 82 click 1
e2e_type "cpu"
shot=$(e2e_wait_for_bands scrolled "$column" 1)
read -r top bottom < <(e2e_blue_bands "$shot" "$column")
# The list's bottom edge is 60 above the window's: the last match sits at the bottom.
read -r _ wy _ wh < <(e2e_window_geometry "$wid")
[ $((wy + wh - 60 - bottom)) -lt $((2 * (bottom - top + 1))) ] ||
    e2e_fail "the last match is not at the bottom of the list (rows $top-$bottom)"
e2e_log "ok: the list is scrolled to the last match"

# Scrolled back to the top by the wheel (where the first match, CPU, shows), "Suchen" with the
# same text scrolls down to the last match again.
xdotool mousemove --window "$wid" 200 200
sleep 0.2
xdotool click --repeat 30 --delay 20 4
end=$(e2e_deadline)
until shot=$(e2e_screenshot wheeled) && read -r wtop _ < <(e2e_blue_bands "$shot" "$column") &&
    [ "$wtop" -lt "$top" ]; do
    e2e_before "$end" || e2e_fail "the wheel did not scroll the list back up"
    sleep 0.2
done
xdotool mousemove --window "$wid" 280 82 click 1
shot=$(e2e_wait_for_bands searched-again "$column" 1)
read -r top2 bottom2 < <(e2e_blue_bands "$shot" "$column")
e2e_expect_eq "$top2 $bottom2" "$top $bottom" "the last match's rows after \"Suchen\""
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code"
