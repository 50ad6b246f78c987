# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in GNOME 43 on native Wayland: GNOME Shell nested on Xvfb (its output is
# a window there, so the pointer and the keyboard reach it as on a screen), the program a
# Wayland client of it. Started from the overview's search; the information window's frame,
# which Mutter leaves to the toolkit on Wayland: a title bar and a thin frame only, no
# minimise, maximise or close; then "Beenden" from the top bar's menu.
#
# The Shell is asked about its windows through org.gnome.Shell.Eval, which a small extension of
# the test's own unlocks (GNOME 43 has no other switch for it).
source "$(dirname "$0")/gnome_common.sh"

desk_begin desktop_gnome_wayland
e2e_start_xserver --screen 1280x800x24
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland DESKTOP_SESSION=gnome XDG_SESSION_DESKTOP=gnome
unlock="$XDG_DATA_HOME/gnome-shell/extensions/tarvisto-test@example.org"
mkdir -p "$unlock"
cat >"$unlock/metadata.json" <<'JSON'
{ "uuid": "tarvisto-test@example.org", "name": "Tarvisto test", "description": "Eval for the desktop test", "shell-version": ["43"] }
JSON
cat >"$unlock/extension.js" <<'JS'
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
JS
gnome_prepare
gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com', 'tarvisto-test@example.org']"
# No notification banners over the windows (as root the Shell warns of a privileged session).
gsettings set org.gnome.desktop.notifications show-banners false

# shell_eval JS: the value of JS in the Shell, as text.
shell_eval() {
    local out
    out=$(timeout "$E2E_TIMEOUT" gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>/dev/null) || return 1
    case "$out" in
    "(true, '"*) out=${out#"(true, '"}; out=${out%"')"}; out=${out#\"}; echo "${out%\"}" ;;
    *) return 1 ;;
    esac
}
# shell_window TITLE: "X Y W H CLIENT" of the Shell's window with this title once it is fully
# shown (frame rectangle; CLIENT 0 is a Wayland client, 1 an X11 one).
shell_window() {
    shell_eval "global.get_window_actors().filter(a => a.visible && a.opacity === 255 && a.get_transition('opacity') === null).map(a => a.meta_window).filter(w => w.get_title() === '$1').map(w => { let r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height, w.get_client_type()].join(' '); }).join(';')"
}

# The nested output's size (a window of that size on the X server).
OW=1024 OH=720
MUTTER_DEBUG_DUMMY_MODE_SPECS=${OW}x$OH gnome-shell --nested --wayland --no-x11 --wayland-display "tarvisto-$$" \
    </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 &
shell=$!
shell_up() { [ "$(shell_eval '1 + 1')" = 2 ]; }
e2e_wait_until "the nested GNOME Shell did not answer (see session.log)" shell_up
# The Shell's output as a window on the X server: where the screen of the Wayland session is.
output_window() {
    local id x y w h
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        read -r x y w h < <(e2e_window_geometry "$id")
        [ "$w $h" = "$OW $OH" ] && { echo "$id $x $y"; return 0; }
    done
    return 1
}
e2e_wait_until "no ${OW}x$OH window of the nested Shell" output_window
read -r _ OX OY < <(output_window)
e2e_log "GNOME Shell nested on Wayland ($shell), its output at $OX,$OY ${OW}x$OH"

# The overview's search, which the Shell starts in: the name, then a click on the entry.
xdotool mousemove $((OX + OW / 2)) $((OY + OH - 100)) click 1
end=$(e2e_deadline 30)
e2e_type Tarvisto
until desk_find_icon launcher $((OX + OW / 4)) $((OY + 40)) $((OW / 2)) $((OH / 2)); do
    e2e_before "$end" || e2e_fail "the overview's search listed no Tarvisto (see launcher.png)"
    sleep 0.2
done
xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click 1
desk_wait_program
desk_expect_in_folder "started through the launcher"
title=$(desk_title)
main_up() { [ -n "$(shell_window "$title")" ]; }
e2e_wait_until "no window '$title' in the Shell" main_up
read -r mx my mw mh client < <(shell_window "$title")
e2e_expect_eq "$client" 0 "the main window's kind of client (0: Wayland)"
desk_shot main-window-screen >/dev/null
convert "$E2E_ARTIFACTS/main-window-screen.png" -crop "${mw}x$mh+$((OX + mx))+$((OY + my))" +repage \
    "$E2E_ARTIFACTS/main-window.png"

# The information window (Ctrl+I in the main window, which has the keyboard).
xdotool mousemove $((OX + mx + mw / 2)) $((OY + my + mh - 10)) click 1
e2e_key ctrl+i
info_up() { [ -n "$(shell_window Informationen)" ]; }
e2e_wait_until "Ctrl+I opened no information window" info_up
xdotool mousemove $((OX + OW - 10)) $((OY + OH - 10))
read -r ix iy iw ih client < <(shell_window Informationen)
shot=$(desk_shot info-window-screen)
desk_wait_settled info-window-screen $((OX + ix)) $((OY + iy)) "$iw" "$ih"
convert "$shot" -crop "${iw}x$ih+$((OX + ix))+$((OY + iy))" +repage "$E2E_ARTIFACTS/info-window.png"
e2e_log "information window at $ix,$iy ${iw}x$ih (info-window.png), its inner area 300x270"
# A thin frame: the window is the inner area plus a title bar and a few pixels.
[ "$iw" -le 316 ] || desk_miss --go-on "the information window's frame is not thin: ${iw}x$ih for 300x270"
[ "$ih" -gt 280 ] || desk_miss --go-on "the information window has no title bar: ${iw}x$ih for 300x270"
buttons=$(desk_title_bar_buttons "$shot" $((OX + ix)) $((OY + iy)) "$iw" 30)
e2e_log "pixels of buttons at the title bar's right end: $buttons"
[ "$buttons" -le 3 ] ||
    desk_miss --go-on "the information window's title bar draws buttons (minimise, maximise, close: see info-window.png)"

# "Beenden" from the top bar's menu ends the program with exit code 0.
DESK_TRAY_AREA=($((OX + OW / 2)) "$OY" $((OW / 2)) 40)
desk_wait_icon panel
desk_look_at_menu tray-menu
desk_menu_choose 3 tray-menu-beenden
desk_wait_end "\"Beenden\" from the top bar's menu"
desk_finish
