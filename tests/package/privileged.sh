# SPDX-License-Identifier: GPL-3.0-or-later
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

# package_isolated COMMAND...: replaces the calling (sub)shell with COMMAND, in a mount namespace
# of its own where the system allows one, so that its mounts end with it. Inside a chroot, whose
# root is no mount point, it cannot have one: there package_leave_root unmounts.
package_isolated() {
    if unshare --mount --propagation private true 2>/dev/null; then
        exec unshare --mount --propagation private "$@"
    fi
    exec "$@"
}

# package_in_root ROOT COMMAND...: replaces the calling (sub)shell with COMMAND inside ROOT, with
# /proc mounted. Every step execs the next: COMMAND keeps the shell's process id. The X server
# is reached through its abstract socket, which a chroot shares.
package_in_root() {
    package_isolated sh -c '
        root=$1
        shift
        mountpoint -q "$root/proc" || mount -t proc proc "$root/proc" || exit 125
        exec chroot "$root" "$@"' package-root "$@"
}

package_leave_root() { # ROOT: unmounts what package_in_root left mounted
    ! mountpoint -q "$1/proc" || umount -l "$1/proc"
}
