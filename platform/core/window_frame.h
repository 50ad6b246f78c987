// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a fixed window: a title bar and a thin border, no buttons, no system menu, not
// resizable. Qt's window flags cannot say that to an X11 window manager (a title without
// buttons comes out as "all decorations"), so the Motif hints are written directly.
#pragma once
#include <QRect>
#include <QWidget>

namespace tk::detail {

// Before the window is first shown. Does nothing off X11.
void AskForTitleAndBorderOnly(QWidget* window);

// Before a hidden window is shown: the window manager is to map it minimised or not (ICCCM
// WM_HINTS initial state). Qt writes that state only when its own state of the window changes,
// and the hint stays for every later map. Minimised, it does without Qt's
// _NET_WM_STATE_HIDDEN, which Mutter takes as an order to minimise the window once more at its
// first move after the user has restored it. False off X11.
bool AskToMapIn(QWidget* window, bool minimised);

// The geometry of a hidden window that Qt still has as minimised, past Qt: Qt maps such a window
// when its geometry changes. Does nothing off X11.
void SetUnmappedGeometry(QWidget* window, const QRect& geometry);

// Asks the window manager to minimise a window that has just been mapped (ICCCM WM_CHANGE_STATE):
// for one that maps it in the normal state all the same; it changes nothing where the window
// came up minimised already. Does nothing off X11.
void AskToMinimise(QWidget* window);

}  // namespace tk::detail
