# SPDX-License-Identifier: GPL-3.0-or-later
# The package as a user gets it: apt installs BUILD/package/tarvisto_*.deb with its dependencies
# (Depends only, so that they must suffice) into a fresh copy of the minimal Debian root. There
# the manual pages are read as `man tarvisto` shows them, in English and, with a German locale,
# in German; then the program is started in a real X server by the desktop entry's Exec line. It
# must work in its program folder, search, show a fault report with the statement number of
# the search's faulting call, end with 0, and restart through its companion; with a catalogue
# of the user's own it works in a folder of links under the runtime folder.
#
# Environment besides the harness's: TARVISTO_BUILD (the build folder, with package/ and
# package-root/root.tar), TARVISTO_FAULT_PRELOAD (the library that makes the search fault).
source "${TARVISTO_SOURCE:?the source folder}/tests/package/privileged.sh"
package_become_root "$@"
source "$TARVISTO_SOURCE/tests/e2e/harness.sh"

# The windows' titles hold umlauts, which xdotool matches only in a UTF-8 locale.
export LC_ALL=C.UTF-8
build=${TARVISTO_BUILD:?the build folder}
preload=${TARVISTO_FAULT_PRELOAD:?the fault library}
archives="$build/package-root/archives"

e2e_begin package_installed
root="$E2E_TMP/root"
# The root's /proc is unmounted before the harness's cleanup removes the root.
trap 'rc=$?; set +e; package_leave_root "$root"; package_give_back "$E2E_ARTIFACTS" "$archives"
    (exit $rc); e2e_cleanup' EXIT
debs=("$build"/package/tarvisto_*.deb)
[ -f "${debs[0]}" ] || e2e_fail "no package in $build/package (the test package_deb makes it)"
deb=${debs[0]}
[ -f "$build/package-root/root.tar" ] || e2e_fail "no Debian root (the test package_root makes it)"
[ -f "$preload" ] || e2e_fail "no fault library at $preload"

# --- the installation --------------------------------------------------------------------------
mkdir -p "$root" "$archives"
tar -C "$root" -xf "$build/package-root/root.tar"
cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
cp "$deb" "$root/tmp/"
# Packages downloaded by an earlier run are used again.
find "$archives" -name '*.deb' -exec cp -t "$root/var/cache/apt/archives/" {} +
in_root() { (package_in_root "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/root "$@"); }
start=$SECONDS
in_root apt-get update -qq >"$E2E_ARTIFACTS/apt.log" 2>&1 ||
    e2e_fail "apt-get update failed in the root (see apt.log)"
in_root DEBIAN_FRONTEND=noninteractive nice -n 10 apt-get install -y --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$E2E_ARTIFACTS/apt.log" 2>&1 ||
    e2e_fail "apt could not install the package (see apt.log)"
cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true
e2e_log "apt installed $(basename "$deb") and $(grep -c '^Setting up' "$E2E_ARTIFACTS/apt.log") packages in $((SECONDS - start)) s"
e2e_expect_eq "$(in_root dpkg-query -W -f='${Status}' tarvisto)" "install ok installed" "the package's state"

# --- the manual pages --------------------------------------------------------------------------
man_page() { in_root MANWIDTH=80 "$@" man tarvisto 2>&1 | tee -a "$E2E_ARTIFACTS/man.txt"; }
grep -q 'tarvisto - look up computer abbreviations' <<<"$(man_page)" ||
    e2e_fail "'man tarvisto' does not show the English page (see man.txt)"
grep -q 'tarvisto - Abkürzungen der Informatik nachschlagen' <<<"$(man_page LANG=de_DE.UTF-8)" ||
    e2e_fail "'LANG=de_DE.UTF-8 man tarvisto' does not show the German page (see man.txt)"
e2e_log "ok: man tarvisto shows the English page, in German with LANG=de_DE.UTF-8"
page=$(man_page)
for needed in ENVIRONMENT TARVISTO_KATALOG QT_SCALE_FACTOR QT_FONT_DPI /etc/tarvisto/Abkuerzungen.ini \
    .local/share/tarvisto/Einstellungen; do
    grep -q -- "$needed" <<<"$page" || e2e_fail "the manual page does not mention $needed (see man.txt)"
done
e2e_log "ok: the manual page tells the environment and where the catalogue comes from"

# --- the program -------------------------------------------------------------------------------
# The desktop's handler for addresses, standing in for xdg-open: it records what it is given.
cat >"$root/usr/local/bin/xdg-open" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$1" >>/tmp/opened-urls
SCRIPT
chmod +x "$root/usr/local/bin/xdg-open"
: >"$root/tmp/opened-urls"
cp "$preload" "$root/tmp/libfault.so"

exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/tarvisto.desktop")
read -r -a command <<<"${exec_line//%[a-zA-Z]/}"
e2e_log "the desktop entry starts: ${command[*]}"
folder="$root/usr/share/tarvisto"
title="Tarvisto $(e2e_version_of "$root/usr/libexec/tarvisto/Tarvisto")"

# A desktop session always has a locale; without one Qt writes the titles' legacy WM_NAME in a
# form that xdotool cannot match.
start_installed() { # NAME=VALUE...: the Exec line in the root, as the desktop would run it
    E2E_RUNS=$((E2E_RUNS + 1))
    mkdir -p -m 700 "$root/tmp/runtime"
    cp "$XAUTHORITY" "$root/tmp/xauthority"
    (package_in_root "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/root \
        DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority XDG_RUNTIME_DIR=/tmp/runtime \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 "$@" "${command[@]}") \
        </dev/null >"$E2E_ARTIFACTS/program-$E2E_RUNS.log" 2>&1 &
    E2E_PID=$!
    e2e_log "started ${command[*]} in the root as $E2E_PID"
}

blue_pixels() { # SHOT X Y W H: pixels in the rectangle that are exactly the highlight's blue
    convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb(0,0,255)" \
        -fill white -opaque "rgb(0,0,255)" -format "%[fx:round(mean*w*h)]" info:
}

line=$(e2e_memmem_statement "$TARVISTO_SOURCE")
e2e_log "the search's memmem call is statement $line"

e2e_start_display

# First run: the program folder, the search, a fault report, Esc.
start_installed LD_PRELOAD=/tmp/libfault.so
wid=$(e2e_wait_window "$title")
e2e_expect_eq "$(readlink "/proc/$E2E_PID/cwd")" "$folder" "working directory of the program"
e2e_expect_eq "$(readlink "/proc/$E2E_PID/exe")" "$root/usr/libexec/tarvisto/Tarvisto" "running executable"
read -r wx wy ww wh < <(e2e_window_geometry "$wid")
shot=$(e2e_screenshot started)
e2e_expect_eq "$(blue_pixels "$shot" "$wx" "$wy" "$ww" "$wh")" 0 "highlighted pixels before a search"
e2e_activate "$wid"
e2e_click_search_field "$wid"
e2e_type "cpu"
end=$(e2e_deadline)
while :; do
    shot=$(e2e_screenshot searched)
    [ "$(blue_pixels "$shot" "$wx" "$wy" "$ww" "$wh")" -gt 500 ] && break
    e2e_before "$end" || e2e_fail "typing 'cpu' highlighted no row (see searched.png)"
    sleep 0.2
done
e2e_log "ok: the search highlights rows of the installed catalogue"

# A fault in the search: No to restarting, Yes to sending; the mail holds the statement.
e2e_key ctrl+a
e2e_type "crash"
box=$(e2e_wait_window "$E2E_REPORT_BOX")
sleep 0.3
e2e_screenshot report "$box" >/dev/null
e2e_activate "$box"
e2e_key Escape
box=$(e2e_wait_window "Frage beim Versenden der Fehlermeldung")
e2e_activate "$box"
e2e_key Return
end=$(e2e_deadline)
until grep -q . "$root/tmp/opened-urls"; do
    e2e_before "$end" || e2e_fail "no address was handed to the desktop after Yes to sending"
    sleep 0.1
done
url=$(head -n1 "$root/tmp/opened-urls")
e2e_log "the report's address: $url"
reported=$(sed -n 's/.*Zeilennummer:%20\([0-9]*\).*/\1/p' <<<"$url")
e2e_expect_eq "$reported" "$line" "the statement number in the report"
[ "$reported" != 0 ] || e2e_fail "the report shows statement 0"
e2e_alive "$E2E_PID" || e2e_fail "the program ended after the report"
e2e_activate "$wid"
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc"

# Second run: "Extra > Neu starten" goes through the companion beside the executable, and the
# new instance works in the program folder too.
start_installed
first_pid=$E2E_PID
wid=$(e2e_wait_window "$title")
e2e_activate "$wid"
e2e_key alt Right Down
sleep 0.5
e2e_screenshot restart-menu >/dev/null
e2e_key Return
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code of the instance that restarted"
e2e_wait_new_instance "$title" "$first_pid"
E2E_PID=$E2E_NEW_PID
e2e_expect_eq "$(readlink "/proc/$E2E_PID/cwd")" "$folder" "working directory of the restarted program"
e2e_screenshot restarted >/dev/null
# Esc ends the restarted instance; it is no child of this script, so its end is watched.
e2e_activate "$E2E_NEW_WID"
e2e_key Escape
end=$(e2e_deadline)
while e2e_alive "$E2E_PID"; do
    e2e_before "$end" || e2e_fail "the restarted program did not end on Esc"
    sleep 0.05
done
E2E_PID=""

# Third run: a catalogue of the user's own, without root's help; the launcher gives the program
# a private folder of links holding it, under the runtime folder.
own="$root/root/.local/share/tarvisto/Einstellungen"
mkdir -p "$own"
printf '%s\r\n' EIGENEINS "eigener Eintrag" EIGENZWEI "noch einer" | iconv -f UTF-8 -t WINDOWS-1252 \
    >"$own/Abkürzungen.ini"
start_installed
wid=$(e2e_wait_window "$title")
work=$(readlink "/proc/$E2E_PID/cwd")
case "$work" in "$root/tmp/runtime/tarvisto/katalog-"*) ;; *) e2e_fail "with an own catalogue the program works in $work" ;; esac
e2e_log "ok: with an own catalogue the program works in $work"
read -r wx wy ww wh < <(e2e_window_geometry "$wid")
e2e_activate "$wid"
e2e_click_search_field "$wid"
e2e_type "eigen"
end=$(e2e_deadline)
while :; do
    shot=$(e2e_screenshot own-catalogue)
    [ "$(blue_pixels "$shot" "$wx" "$wy" "$ww" "$wh")" -gt 500 ] && break
    e2e_before "$end" || e2e_fail "typing 'eigen' highlighted no row of the own catalogue (see own-catalogue.png)"
    sleep 0.2
done
e2e_log "ok: the search finds the own catalogue's entries"
e2e_activate "$wid"
e2e_key Escape
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after Esc with an own catalogue"
