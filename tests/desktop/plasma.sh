# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in a KDE Plasma 5.27 session (startplasma-x11: ksmserver, KWin,
# plasmashell with its system tray), used as a user does: started from KRunner, the icon
# clicked where the panel draws it, its menu, the information window's frame under KWin,
# "Beenden"; then a logout through ksmserver (org.kde.Shutdown) and the next login.
source "$(dirname "$0")/session.sh"

desk_begin desktop_plasma
for tool in startplasma-x11 plasmashell kwin_x11 ksmserver krunner qdbus; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps --desktops)"
done
e2e_start_xserver --screen 1280x800x24
desk_start_bus
# What a display manager sets for a Plasma session.
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=x11 DESKTOP_SESSION=plasma KDE_SESSION_VERSION=5

DESK_SESSION_PID=""
desk_login() {
    startplasma-x11 </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 &
    DESK_SESSION_PID=$!
    panel_up() { [ -n "$(desk_dock_geometries)" ]; }
    local end
    end=$(e2e_deadline 60)
    until panel_up; do
        e2e_before "$end" || e2e_fail "the Plasma panel did not come up (see session.log)"
        e2e_alive "$DESK_SESSION_PID" || e2e_fail "startplasma-x11 ended (see session.log)"
        sleep 0.2
    done
    e2e_log "Plasma session up ($DESK_SESSION_PID)"
}
desk_launch() {
    # KRunner: Alt+Space (the first press may only start it), the name, then Return once the
    # desktop entry is listed (its icon shows in the match list).
    local runner="" end press_end
    end=$(e2e_deadline 40)
    while [ -z "$runner" ]; do
        e2e_key alt+space
        press_end=$(e2e_deadline 5)
        while e2e_before "$press_end"; do
            runner=$(xdotool search --onlyvisible --class krunner 2>/dev/null | head -n1 || true)
            [ -n "$runner" ] && break
            sleep 0.1
        done
        e2e_before "$end" || e2e_fail "Alt+Space brought up no KRunner"
    done
    e2e_type Tarvisto
    # The window grows as the matches come in.
    local x y w h
    end=$(e2e_deadline)
    while read -r x y w h < <(e2e_window_geometry "$runner") && ! desk_find_icon launcher "$x" "$y" "$w" "$h"; do
        e2e_before "$end" || e2e_fail "KRunner listed no Tarvisto (see launcher.png)"
        sleep 0.2
    done
    e2e_key Return
}
desk_activate_icon() { xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click 1; }
desk_logout() {
    timeout "$E2E_TIMEOUT" qdbus org.kde.Shutdown /Shutdown org.kde.Shutdown.logout \
        >>"$E2E_ARTIFACTS/session.log" 2>&1 &
}
desk_wait_logged_out() {
    session_over() { ! e2e_alive "$DESK_SESSION_PID"; }
    e2e_wait_until "the Plasma session did not end after the logout" session_over
}

desk_login
desk_start_through_launcher
desk_tray_round
desk_logout_round
desk_relogin_round
desk_finish
