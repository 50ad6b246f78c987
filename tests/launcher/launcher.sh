# SPDX-License-Identifier: GPL-3.0-or-later
# The installed launcher as a user meets it: `tarvisto WORT…` hands the words to the terminal
# look-up beside it; `tarvisto` alone starts the window program in the program folder with the
# installed catalogue, or, when the user has a catalogue of their own (or names one in
# TARVISTO_KATALOG), in a private folder of links holding that catalogue and the installed
# pictures, executable and companion. The restart ("Extra > Neu starten") works from there too.
#
# Environment besides the harness's: TARVISTO_BUILD (the build folder, installed from).
source "${TARVISTO_SOURCE:?the source folder}/tests/e2e/harness.sh"

e2e_begin launcher
prefix="$E2E_TMP/usr"
cmake --install "${TARVISTO_BUILD:?the build folder}" --prefix "$prefix" >"$E2E_ARTIFACTS/install.log" 2>&1 ||
    e2e_fail "cmake --install failed (see install.log)"
launcher="$prefix/bin/tarvisto"
folder="$prefix/share/tarvisto"
program="$prefix/libexec/tarvisto/Tarvisto"
[ -x "$launcher" ] || e2e_fail "no launcher at $launcher"
e2e_expect_eq "$(readlink "$folder/Einstellungen/Abkürzungen.ini")" "../../../etc/tarvisto/Abkuerzungen.ini" \
    "where the program folder's catalogue leads"
[ -f "$prefix/etc/tarvisto/Abkuerzungen.ini" ] || e2e_fail "no catalogue in etc/tarvisto"

home="$E2E_TMP/home"
runtime="$E2E_TMP/runtime"
mkdir -p "$home" "$E2E_TMP/tmp" "$E2E_TMP/elsewhere"
mkdir -p -m 700 "$runtime"
user_catalogue="$home/.local/share/tarvisto/Einstellungen/Abkürzungen.ini"
# Only the launcher's own variables and the ones it reads, as from a desktop's menu.
clean_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" TMPDIR="$E2E_TMP/tmp"
    LANG=C.UTF-8)

# --- the words go to the terminal look-up ------------------------------------------------------
# A stand-in that records its arguments, one a line with NUL ends, and exits as the look-up does
# when nothing is found.
mv -f "$prefix/bin/tarvisto-suche" "$E2E_TMP/real-tarvisto-suche" 2>/dev/null || true
cat >"$prefix/bin/tarvisto-suche" <<SCRIPT
#!/bin/sh
printf '%s\0' "\$0" "\$@" >"$E2E_TMP/look-up-arguments"
exit 1
SCRIPT
chmod +x "$prefix/bin/tarvisto-suche"
rc=0
(cd "$E2E_TMP/elsewhere" && "${clean_env[@]}" "$launcher" "c p u" -g "" "ä*") || rc=$?
e2e_expect_eq "$rc" 1 "exit code of 'tarvisto WORT…' (the look-up's)"
mapfile -d '' -t got <"$E2E_TMP/look-up-arguments"
e2e_expect_eq "${#got[@]}" 5 "number of arguments the look-up got"
e2e_expect_eq "${got[0]}" "$prefix/bin/tarvisto-suche" "the look-up started"
e2e_expect_eq "${got[1]}|${got[2]}|${got[3]}|${got[4]}" "c p u|-g||ä*" "the words, unchanged"
rm "$prefix/bin/tarvisto-suche"
rc=0
message=$("${clean_env[@]}" "$launcher" cpu 2>&1) || rc=$?
e2e_expect_eq "$rc" 2 "exit code when the look-up is missing"
grep -q "^tarvisto: kann .*tarvisto-suche nicht starten" <<<"$message" ||
    e2e_fail "no message about the missing look-up: $message"
[ -e "$E2E_TMP/real-tarvisto-suche" ] && mv "$E2E_TMP/real-tarvisto-suche" "$prefix/bin/tarvisto-suche"
e2e_log "ok: tarvisto WORT… runs the look-up with the words as given"

# --- which folder, without a display -----------------------------------------------------------
# A copy of the installation whose program reports its working folder and catalogue.
probe="$E2E_TMP/probe"
cp -a "$prefix" "$probe"
cat >"$probe/libexec/tarvisto/Tarvisto" <<'SCRIPT'
#!/bin/sh
pwd -P
head -n 1 Einstellungen/Abkürzungen.ini | tr -d '\r'
test -e Symbole/Tarvisto-16.ico && test -e Bilder/Banner.bmp && test -x Start && echo pictures
SCRIPT
probe_run() { # NAME=VALUE...: what the probe program saw, started by the launcher
    (cd "$E2E_TMP/elsewhere" && "${clean_env[@]}" "$@" "$probe/bin/tarvisto")
}
mkdir -p "$(dirname "$user_catalogue")" "$E2E_TMP/open-runtime"
chmod 755 "$E2E_TMP/open-runtime"
e2e_write_catalogue "$E2E_TMP/elsewhere/named.ini" NAMED "in TARVISTO_KATALOG"
system_first=$(head -n 1 "$prefix/etc/tarvisto/Abkuerzungen.ini" | tr -d '\r')
check_probe() { # WHAT EXPECTED-FOLDER-PATTERN EXPECTED-FIRST-LINE NAME=VALUE...
    local what=$1 pattern=$2 first=$3 seen
    shift 3
    seen=$(probe_run "$@") || e2e_fail "$what: the launcher failed: $seen"
    mapfile -t lines <<<"$seen"
    # shellcheck disable=SC2254
    case "${lines[0]}" in $pattern) ;; *) e2e_fail "$what: working folder ${lines[0]}, expected $pattern" ;; esac
    e2e_expect_eq "${lines[1]}" "$first" "$what: the catalogue's first line"
    e2e_expect_eq "${lines[2]:-}" pictures "$what: pictures and companion beside it"
}
check_probe "no own catalogue" "$(readlink -f "$probe/share/tarvisto")" "$system_first"
e2e_write_catalogue "$user_catalogue" OWN "im eigenen Katalog"
check_probe "an own catalogue" "$runtime/tarvisto/katalog-*" OWN
[ "$(stat -c %a "$runtime/tarvisto")" = 700 ] || e2e_fail "the runtime folder is not private"
check_probe "XDG_DATA_HOME elsewhere" "$(readlink -f "$probe/share/tarvisto")" "$system_first" \
    XDG_DATA_HOME="$E2E_TMP/nothing"
check_probe "a named catalogue, relative" "$runtime/tarvisto/katalog-*" NAMED TARVISTO_KATALOG=named.ini
check_probe "a runtime folder others may enter" "$E2E_TMP/tmp/tarvisto-$(id -u)/katalog-*" OWN \
    XDG_RUNTIME_DIR="$E2E_TMP/open-runtime"
# A catalogue that is no plain file is refused at once: the program would wait on a FIFO forever.
mkfifo "$E2E_TMP/elsewhere/fifo.ini"
mkdir "$E2E_TMP/elsewhere/folder.ini"
for odd in fifo.ini folder.ini /dev/zero; do
    rc=0
    message=$(cd "$E2E_TMP/elsewhere" &&
        timeout 10 "${clean_env[@]}" TARVISTO_KATALOG="$odd" "$probe/bin/tarvisto" 2>&1) || rc=$?
    e2e_expect_eq "$rc" 1 "exit code with TARVISTO_KATALOG=$odd"
    grep -q "ist keine gewöhnliche Datei" <<<"$message" || e2e_fail "no message for $odd: $message"
done
# A planted link where the launcher's folder would go is refused, not followed.
mkdir -m 700 "$E2E_TMP/trap"
ln -s "$E2E_TMP/trap" "$E2E_TMP/tmp/tarvisto-$(id -u)-planted"
rm -rf "$E2E_TMP/tmp/tarvisto-$(id -u)"
ln -s "$E2E_TMP/trap" "$E2E_TMP/tmp/tarvisto-$(id -u)"
rc=0
message=$(probe_run XDG_RUNTIME_DIR= 2>&1) || rc=$?
e2e_expect_eq "$rc" 1 "exit code with a link planted in the temporary folder"
[ -z "$(ls -A "$E2E_TMP/trap")" ] || e2e_fail "the launcher wrote through a planted link"
e2e_log "refused: $message"
rm -rf "$probe" "$E2E_TMP/tmp"/tarvisto-*
mkdir -p "$E2E_TMP/tmp"

# --- the window program ------------------------------------------------------------------------
title="Tarvisto $(e2e_version_of "$program")"
start_launcher() { # NAME=VALUE...
    E2E_RUNS=$((E2E_RUNS + 1))
    (cd "$E2E_TMP/elsewhere" && exec "${clean_env[@]}" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
        QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 "$@" "$launcher") </dev/null \
        >"$E2E_ARTIFACTS/program-$E2E_RUNS.log" 2>&1 &
    E2E_PID=$!
}
# search WID TEXT BANDS SHOT: types TEXT into the search field and waits for BANDS matches.
search() {
    local wx
    read -r wx _ _ _ < <(e2e_window_geometry "$1")
    e2e_activate "$1"
    e2e_click_search_field "$1"
    e2e_key ctrl+a
    e2e_type "$2"
    e2e_wait_for_bands "$4" $((wx + 430)) "$3" >/dev/null
}

e2e_start_display
e2e_write_catalogue "$user_catalogue" OWNA "eigener Eintrag" CPU "Hauptprozessor" OWNB "noch einer"
start_launcher
wid=$(e2e_wait_window "$title")
work=$(readlink "/proc/$E2E_PID/cwd")
case "$work" in "$runtime/tarvisto/katalog-"*) ;; *) e2e_fail "the program works in $work" ;; esac
e2e_expect_eq "$(readlink "/proc/$E2E_PID/exe")" "$(readlink -f "$program")" "running executable"
search "$wid" own 2 own-catalogue
e2e_log "ok: the own catalogue's two OWN entries are found, in $work"

# The restart goes through the companion and comes back in the same folder.
first_pid=$E2E_PID
e2e_activate "$wid"
e2e_key alt Right Down
sleep 0.5
e2e_key Return
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of the instance that restarted"
e2e_wait_new_instance "$title" "$first_pid"
e2e_expect_eq "$(readlink "/proc/$E2E_NEW_PID/cwd")" "$work" "working folder after the restart"
search "$E2E_NEW_WID" owna 1 restarted
e2e_activate "$E2E_NEW_WID"
e2e_key Escape
end=$(e2e_deadline)
while e2e_alive "$E2E_NEW_PID"; do
    e2e_before "$end" || e2e_fail "the restarted program did not end on Esc"
    sleep 0.05
done
e2e_log "ok: the restarted program has the own catalogue too"

# Without an own catalogue: the program folder and the installed catalogue.
rm "$user_catalogue"
start_launcher
wid=$(e2e_wait_window "$title")
e2e_expect_eq "$(readlink "/proc/$E2E_PID/cwd")" "$(readlink -f "$folder")" "working folder without an own catalogue"
search "$wid" owna 0 installed-catalogue
search "$wid" cpu-cache 1 installed-cpu-cache
e2e_activate "$wid"
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"
