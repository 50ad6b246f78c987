# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in an XFCE 4.18 session (xfce4-session with xfwm4 and xfce4-panel, whose
# status tray shows the icon), used as a user does: started from the application finder, the
# icon clicked where the panel draws it, its menu, the information window's frame under xfwm4,
# "Beenden"; then a logout through xfce4-session and the next login.
source "$(dirname "$0")/session.sh"

desk_begin desktop_xfce
for tool in xfce4-session xfce4-panel xfwm4 xfce4-appfinder xfce4-session-logout; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps --desktops)"
done
e2e_start_xserver --screen 1280x800x24
desk_start_bus
# What a display manager sets for an XFCE session.
export XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_TYPE=x11 DESKTOP_SESSION=xfce
# The panel's own first-start question is answered as "use the default configuration".
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
cp /etc/xdg/xfce4/panel/default.xml "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"

# xfwm4 lets every window be closed (Alt+F4); whether it draws a close button follows the
# window's Motif hints, which the screenshot shows.
DESK_CLOSE_ALWAYS_OFFERED="xfwm4 offers closing on every window and draws the button by the Motif hints (info-window.png)"
# It draws its shade (roll up) button on every title bar, and the Motif hints have no word for
# shading; minimise, maximise and close follow the hints, as the allowed actions show.
DESK_SHADE_BUTTON_ALWAYS="xfwm4 draws its shade button on every title bar (info-window.png)"

DESK_SESSION_PID=""
# Qt draws with GTK's theme here (qt6-gtk-platformtheme); the settings manager switches it.
DESK_GTK_LOOK=1
desk_set_gtk_theme() { xfconf-query -c xsettings -p /Net/ThemeName -s "$1"; }
desk_login() {
    xfce4-session </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 &
    DESK_SESSION_PID=$!
    panel_up() { [ -n "$(xdotool search --onlyvisible --class xfce4-panel 2>/dev/null)" ] && [ -n "$(desk_dock_geometries)" ]; }
    e2e_wait_until "the XFCE panel did not come up (see session.log)" panel_up
    e2e_log "XFCE session up ($DESK_SESSION_PID)"
}
desk_launch() {
    # The application finder (Alt+F3, the session's own shortcut): the name, the entry, Return.
    local finder="" end
    end=$(e2e_deadline 30)
    while [ -z "$finder" ]; do
        e2e_key alt+F3
        finder=$(e2e_wait_window_quietly "Application Finder" 5)
        e2e_before "$end" || e2e_fail "Alt+F3 brought up no application finder"
    done
    e2e_activate "$finder"
    e2e_type Tarvisto
    desk_shot launcher >/dev/null
    e2e_key Down Return
}
desk_activate_icon() { xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click 1; }
desk_logout() { xfce4-session-logout --logout </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 & }
desk_wait_logged_out() {
    session_over() { ! e2e_alive "$DESK_SESSION_PID"; }
    e2e_wait_until "xfce4-session did not end after the logout" session_over
}

desk_login
desk_start_through_launcher
desk_tray_round
desk_logout_round
desk_relogin_round
desk_finish
