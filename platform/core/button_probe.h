// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the X11 window manager keeps its minimise button on a fixed window whose Motif hints
// ask for none. openbox and KWin do (openbox keeps close as well); xfwm4 and Mutter drop the
// buttons. Nothing the window manager publishes beforehand says so, and finding out on the
// window itself would show the buttons for a moment, so a probe window with the same hints is
// mapped minimised and out of the task lists, and the actions the window manager allows on it
// are read back.
#pragma once

namespace tk::detail {

// Asked once per run, on its own connection to the display; false off X11, without a window
// manager, or when none answers in time.
bool WindowManagerKeepsButtons();

}  // namespace tk::detail
