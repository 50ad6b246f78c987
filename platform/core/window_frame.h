// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a fixed window: a title bar and a thin border, no buttons, no system menu, not
// resizable. Qt's window flags cannot say that to an X11 window manager (a title without
// buttons comes out as "all decorations"), so the Motif hints are written directly.
#pragma once
#include <QWidget>

namespace tk::detail {

// Before the window is first shown. Does nothing off X11. With `ownTitleBar` the window manager
// is asked for no frame at all, and the window is a utility window, which KWin does not offer
// to minimise.
void AskForFixedFrame(QWidget* window, bool ownTitleBar);

// Asks the window manager to minimise a window that has just been mapped (ICCCM WM_CHANGE_STATE),
// for one that maps it in the normal state all the same; it changes nothing where the window
// came up minimised already. Does nothing off X11.
void AskToMinimise(QWidget* window);

}  // namespace tk::detail
