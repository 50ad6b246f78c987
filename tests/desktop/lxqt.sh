# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in an LXQt 1.2 session (startlxqt: lxqt-session with openbox and
# lxqt-panel, whose status notifier shows the icon), used as a user does: started from the
# panel's application menu, the icon clicked where the panel draws it, its menu, the
# information window's frame under openbox, "Beenden"; then a logout through lxqt-leave and the
# next login.
source "$(dirname "$0")/session.sh"

desk_begin desktop_lxqt
for tool in startlxqt lxqt-session lxqt-panel lxqt-leave openbox; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps --desktops)"
done
e2e_start_xserver --screen 1280x800x24
desk_start_bus
# What a display manager sets for an LXQt session; startlxqt adds LXQt's own defaults
# (/usr/share/lxqt) to an unset XDG_CONFIG_DIRS.
export XDG_CURRENT_DESKTOP=LXQt XDG_SESSION_TYPE=x11 DESKTOP_SESSION=lxqt
unset XDG_CONFIG_DIRS
# The choices of the first login: openbox as the window manager, no question on logout.
mkdir -p "$XDG_CONFIG_HOME/lxqt"
printf '[General]\nwindow_manager=openbox\nleave_confirmation=false\n' >"$XDG_CONFIG_HOME/lxqt/session.conf"
# openbox keeps minimise and close on the window menu (Alt+Space) and keys of every window; the
# information window shows them nowhere, as it draws its own title bar there.
DESK_CLOSE_ALWAYS_OFFERED="openbox offers closing on every window (Alt+F4, its window menu)"
DESK_MINIMIZE_ALWAYS_OFFERED="openbox offers minimising on every window but toolbars, menus, splash screens and docks"

DESK_SESSION_PID=""
desk_login() {
    startlxqt </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 &
    DESK_SESSION_PID=$!
    up() { [ -n "$(desk_dock_geometries)" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    local end
    end=$(e2e_deadline 40)
    until up; do
        e2e_before "$end" || e2e_fail "the LXQt panel or openbox did not come up (see session.log)"
        e2e_alive "$DESK_SESSION_PID" || e2e_fail "startlxqt ended (see session.log)"
        sleep 0.2
    done
    e2e_log "LXQt session up ($DESK_SESSION_PID)"
}
desk_launch() {
    # The application menu at the panel's left end: a click, the name, Return on the match.
    local x y w h before end
    read -r x y w h < <(desk_dock_geometries | head -n1)
    xdotool mousemove $((x + 200)) $((y - 200))
    before=$(desk_shot launcher-before)
    # Right after login the panel may not take clicks yet.
    end=$(e2e_deadline 30)
    while :; do
        xdotool mousemove $((x + 12)) $((y + h / 2)) click 1
        desk_wait_change launcher "$before" "$x" $((y - 400)) 400 400 && break
        e2e_before "$end" || e2e_fail "a click on the panel's menu button opened no menu (see launcher.png)"
    done
    rm -f "$before"
    e2e_type Tarvisto
    end=$(e2e_deadline)
    until desk_find_icon launcher "$x" $((y - 400)) 400 400; do
        e2e_before "$end" || e2e_fail "the application menu listed no Tarvisto (see launcher.png)"
        sleep 0.2
    done
    e2e_key Return
}
desk_activate_icon() { xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click 1; }
desk_logout() { lxqt-leave --logout </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 & }
desk_wait_logged_out() {
    session_over() { ! e2e_alive "$DESK_SESSION_PID"; }
    e2e_wait_until "the LXQt session did not end after the logout" session_over
}

desk_login
desk_start_through_launcher
desk_tray_round
desk_logout_round
desk_relogin_round
desk_finish
