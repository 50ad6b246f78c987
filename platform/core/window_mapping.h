// SPDX-License-Identifier: GPL-3.0-or-later
// How a hidden window goes back on the screen under X11, where Qt's own way loses the state:
// Qt writes the initial state of WM_HINTS only when its state of the window changes, and it
// drops the state of a window whose geometry changes, mapping it at once if it was minimised.
#pragma once
#include <QRect>
#include <QWidget>

namespace tk::detail {

// Before a hidden window is shown: the window manager is to map it minimised or not (ICCCM
// WM_HINTS initial state); the hint stays for every later map. Minimised, it does without Qt's
// _NET_WM_STATE_HIDDEN, which Mutter takes as an order to minimise the window once more at its
// first move after the user has restored it. False off X11.
bool AskToMapIn(QWidget* window, bool minimised);

// The geometry of a hidden window that Qt still has as minimised, past Qt. Does nothing off X11.
void SetUnmappedGeometry(QWidget* window, const QRect& geometry);

}  // namespace tk::detail
