# shellcheck shell=bash
# For the tests that make and enter a Debian root (debootstrap, mount, chroot): as another user
# they run again through sudo without a password, or are skipped (exit code 77) where that is
# not possible. What they leave in the build folder is given back to that user.

package_become_root() { # "$@": the script's arguments
    [ "$(id -u)" -eq 0 ] && return 0
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        exec sudo -n -E bash "$0" "$@"
    fi
    echo "skipped: this test needs root, or sudo without a password (debootstrap, chroot)" >&2
    exit 77
}

package_give_back() { # PATH...: owned by the user who ran the test through sudo
    [ -n "${SUDO_UID:-}" ] || return 0
    chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$@" 2>/dev/null || true
}

# package_in_root ROOT COMMAND...: replaces the calling (sub)shell with COMMAND inside ROOT,
# with /proc and the X server's sockets mounted in a mount namespace of its own, so that nothing
# stays mounted when it ends. Every step execs the next: COMMAND keeps the shell's process id.
package_in_root() {
    local root=$1
    shift
    exec unshare --mount --propagation private sh -c '
        root=$1
        shift
        mount -t proc proc "$root/proc" || exit 125
        if [ -d /tmp/.X11-unix ]; then
            mkdir -p "$root/tmp/.X11-unix"
            mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || exit 125
        fi
        exec chroot "$root" "$@"' package-root "$root" "$@"
}
