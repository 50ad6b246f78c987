# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the GNOME tests: GNOME Shell 43 with Debian's AppIndicator extension (its icon in
# the top bar), under gnome-session with a session of the Shell alone.
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

gnome_prepare() {
    local tool
    for tool in gnome-shell gnome-session gnome-session-quit gsettings; do
        command -v "$tool" >/dev/null || e2e_fail "'$tool' is missing (tools/install-deps --desktops)"
    done
    [ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ] ||
        e2e_fail "the AppIndicator extension is missing (gnome-shell-extension-appindicator)"
    desk_start_system_bus
    desk_start_bus
    gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
    mkdir -p "$XDG_CONFIG_HOME/gnome-session/sessions"
    printf '[GNOME Session]\nName=Tarvisto test\nRequiredComponents=org.gnome.Shell;\n' \
        >"$XDG_CONFIG_HOME/gnome-session/sessions/tarvisto-test.session"
}

# The extension reads no ToolTip of any item.
DESK_NO_TOOLTIP="the AppIndicator extension (46) shows no tooltips"

DESK_SESSION_PID=""
gnome_start_session() {
    gnome-session --builtin --session=tarvisto-test </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 &
    DESK_SESSION_PID=$!
}

# gnome_shell_pids: the session's Shell (it stays after a logout and must go before the next).
gnome_shell_pids() {
    local pid
    for pid in $(desk_session_pids); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/bin/gnome-shell ] && echo "$pid"
    done
    return 0
}

# The AppIndicator extension opens the menu on a single click and activates the item on a
# double click.
desk_activate_icon() { xdotool mousemove "$DESK_ICON_X" "$DESK_ICON_Y" click --repeat 2 --delay 80 1; }
desk_logout() { gnome-session-quit --logout --no-prompt </dev/null >>"$E2E_ARTIFACTS/session.log" 2>&1 & }
gnome_session_over() { ! e2e_alive "$DESK_SESSION_PID"; }
desk_wait_logged_out() {
    e2e_wait_until "gnome-session did not end after the logout" gnome_session_over
    local pid
    for pid in $(gnome_shell_pids); do e2e_stop_pid "$pid"; done
}
