# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in GNOME 43 on X11 (gnome-session with GNOME Shell as the X11
# compositor on Xvfb, the AppIndicator extension's icon in the top bar), used as a user does:
# started from the overview's search, the icon clicked where the top bar draws it, its menu,
# the window's place and minimised state through the menu, the information window's frame
# under Mutter, "Beenden"; then a logout through gnome-session-quit and the next login.
source "$(dirname "$0")/gnome_common.sh"

desk_begin desktop_gnome_x11
# Qt draws with GTK's theme here (qt6-gtk-platformtheme).
DESK_GTK_LOOK=1
e2e_start_xserver --screen 1280x800x24
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 DESKTOP_SESSION=gnome XDG_SESSION_DESKTOP=gnome
gnome_prepare

desk_login() {
    gnome_start_session
    up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    local end
    end=$(e2e_deadline 40)
    until up; do
        e2e_before "$end" || e2e_fail "GNOME Shell did not come up (see session.log)"
        e2e_alive "$DESK_SESSION_PID" || e2e_fail "gnome-session ended (see session.log)"
        sleep 0.2
    done
    e2e_log "GNOME session up ($DESK_SESSION_PID)"
}
desk_launch() {
    # The overview's search: Esc leaves the overview the Shell starts in, the Super key opens
    # it, the name, Return once the entry is listed (its icon among the results).
    local end
    e2e_key Escape
    end=$(e2e_deadline 30)
    while :; do
        xdotool key Super_L
        e2e_type Tarvisto
        desk_find_icon launcher 240 40 800 400 && break
        e2e_before "$end" || e2e_fail "the overview's search listed no Tarvisto (see launcher.png)"
        e2e_key Escape Escape
    done
    e2e_key Return
}

desk_login
desk_start_through_launcher
# The top bar; its left half shows the active program's icon too.
DESK_TRAY_AREA=(640 0 640 40)
desk_tray_round
desk_logout_round
desk_relogin_round
desk_finish
