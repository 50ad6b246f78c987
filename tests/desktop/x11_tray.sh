# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program on a plain X11 desktop: openbox with trayer as the XEmbed tray and no
# session manager. Started from its desktop entry (gtk-launch), the icon clicked where the tray
# draws it, the program's own popup at the pointer, the information window's frame under
# openbox, "Beenden".
source "$(dirname "$0")/session.sh"

desk_begin desktop_x11_tray
command -v gtk-launch >/dev/null || e2e_fail "'gtk-launch' is missing (tools/install-deps --desktops)"
e2e_start_display --tray
desk_start_bus
# openbox keeps minimise and close on the window menu (Alt+Space) and keys of every window; the
# information window shows them nowhere, as it draws its own title bar there.
DESK_CLOSE_ALWAYS_OFFERED="openbox offers closing on every window (Alt+F4, its window menu)"
DESK_MINIMIZE_ALWAYS_OFFERED="openbox offers minimising on every window but toolbars, menus, splash screens and docks"

desk_launch() { gtk-launch tarvisto </dev/null >>"$E2E_ARTIFACTS/launcher.log" 2>&1; }
desk_activate_icon() { xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click 1; }

desk_start_through_launcher
desk_tray_round
desk_finish
