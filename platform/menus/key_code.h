// SPDX-License-Identifier: GPL-3.0-or-later
// Key codes as the program passes them (virtual key in the low 16 bits, 0x10000 Shift,
// 0x20000 Ctrl, 0x40000 Alt) turned into the toolkit's key sequences.
#pragma once
#include <QKeySequence>
#include <QList>

namespace tk::menus {

// The modifier bits and the virtual key, with every other bit cleared: two codes name the same
// key exactly when these agree.
int NormalisedKeyCode(int keyCode);

// Empty for a virtual key the layer does not know. Return gives both Return and Enter, as the
// one virtual key stands for both.
QList<QKeySequence> KeySequencesFor(int keyCode);

}  // namespace tk::menus
