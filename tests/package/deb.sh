# The Debian package as a user gets it: built with cpack, its dependencies resolvable by apt,
# unpacked into an empty root, and the program started there through its launcher in a real X
# server. It must find its catalogue, pictures and executable, show "Tarvisto <version>", search,
# restart through the companion, and end with exit code 0.
#
# Environment besides the harness's: TARVISTO_BUILD (a finished build folder),
# TARVISTO_EXECUTABLE_NAME and TARVISTO_COMPANION_NAME.
source "${TARVISTO_SOURCE:?the source folder}/tests/e2e/harness.sh"

build=${TARVISTO_BUILD:?the build folder}
exe_name=${TARVISTO_EXECUTABLE_NAME:-Tarvisto}
companion_name=${TARVISTO_COMPANION_NAME:-Start}

e2e_begin package_deb
for tool in cpack dpkg-deb apt-get; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing"
done

# --- the package -------------------------------------------------------------------------------
out="$E2E_TMP/package"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$E2E_ARTIFACTS/cpack.log" 2>&1 ||
    e2e_fail "cpack failed (see cpack.log)"
debs=("$out"/tarvisto_*.deb)
[ -f "${debs[0]}" ] || e2e_fail "cpack made no tarvisto_*.deb"
deb=${debs[0]}
cp "$deb" "$E2E_ARTIFACTS/"
e2e_log "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
e2e_expect_eq "$(field Package)" tarvisto "package name"
e2e_expect_eq "$(field Architecture)" "$(dpkg --print-architecture)" "architecture"
depends=$(field Depends)
e2e_log "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libc6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || e2e_fail "Depends lacks $needed"
done

# Every dependency is satisfiable by apt on this machine, as it would install the package.
apt-get install --simulate --no-download "$deb" >"$E2E_ARTIFACTS/apt-simulate.log" 2>&1 ||
    e2e_fail "apt cannot resolve the dependencies (see apt-simulate.log)"
grep -q '^Inst tarvisto \|^tarvisto is already' "$E2E_ARTIFACTS/apt-simulate.log" ||
    e2e_fail "apt would not install tarvisto (see apt-simulate.log)"
e2e_log "ok: apt resolves every dependency"

# --- the unpacked files ------------------------------------------------------------------------
root="$E2E_TMP/root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -c "$deb" >"$E2E_ARTIFACTS/contents.txt"
folder="$root/usr/share/tarvisto"
expect_file() { [ -f "$root/$1" ] || e2e_fail "the package lacks /$1"; }
expect_file usr/bin/tarvisto
[ -x "$root/usr/bin/tarvisto" ] || e2e_fail "the launcher is not executable"
expect_file "usr/libexec/tarvisto/$exe_name"
expect_file "usr/libexec/tarvisto/$companion_name"
expect_file usr/share/applications/tarvisto.desktop
ls "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || e2e_fail "the package lacks its metainfo"
for size in 16 32 48 64 128 256; do
    expect_file "usr/share/icons/hicolor/${size}x${size}/apps/tarvisto.png"
done
for rel in Symbole/Tarvisto-16.ico Bilder/Banner.bmp; do
    expect_file "usr/share/tarvisto/$rel"
done
# The metadata, the desktop entry and the icons agree with each other as installed.
appstreamcli validate-tree --no-net "$root" >"$E2E_ARTIFACTS/validate-tree.log" 2>&1 ||
    e2e_fail "appstreamcli rejects the installed tree (see validate-tree.log)"
# The links stand for the executables in the program folder and stay inside the root.
for name in "$exe_name" "$companion_name"; do
    [ -L "$folder/$name" ] || e2e_fail "$name in the program folder is not a link"
    target=$(readlink -f "$folder/$name")
    e2e_expect_eq "$target" "$root/usr/libexec/tarvisto/$name" "where $name in the program folder leads"
done

# --- the installed program ---------------------------------------------------------------------
title="Tarvisto $(e2e_version_of "$root/usr/libexec/tarvisto/$exe_name")"

blue_pixels() { # SHOT X Y W H: pixels in the rectangle that are exactly the highlight's blue
    convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb(0,0,255)" \
        -fill white -opaque "rgb(0,0,255)" -format "%[fx:round(mean*w*h)]" info:
}

e2e_start_display

# First run: the catalogue, the search and a close request.
e2e_prepare_workdir --empty # the launcher must not depend on where it is started from
e2e_start_program "$root/usr/bin/tarvisto"
wid=$(e2e_wait_window "$title")
e2e_expect_eq "$(readlink "/proc/$E2E_PID/cwd")" "$folder" "working directory of the program"
e2e_expect_eq "$(readlink "/proc/$E2E_PID/exe")" "$root/usr/libexec/tarvisto/$exe_name" "running executable"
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
e2e_close_window "$wid"
e2e_wait_exit
e2e_expect_eq "$E2E_EXIT_CODE" 0 "exit code after a close request"

# Second run: "Extra > Neu starten" goes through the companion beside the executable, and the
# new instance works in the program folder too.
e2e_prepare_workdir --empty
e2e_start_program "$root/usr/bin/tarvisto"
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
