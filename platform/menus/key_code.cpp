// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/key_code.h"

#include "tk/menus.h"

namespace tk::menus {

namespace {

// Turns a key code into Qt key sequences by splitting it into a virtual key in the low 16 bits and
// modifier bits above them. KeySequencesFor looks up the key part first and then adds the
// modifiers, while NormalisedKeyCode masks with the same two constants so that a code can serve as
// a lookup key. Nothing here keeps state, so calls may come in any order.
constexpr int kVirtualKeyMask = 0xFFFF;
constexpr int kModifierMask = kKeyShift | kKeyCtrl | kKeyAlt;

// Qt's key for a virtual key, 0 when there is none.
int QtKeyFor(int virtualKey) {
    // The range tests rely on letters, digits and function keys being numbered consecutively on
    // both sides: 0x74 gives Qt::Key_F1 + 4, which is F5.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + (virtualKey - '0');
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return Qt::Key_F1 + (virtualKey - 0x70);
    switch (virtualKey) {
        case 0x08:
            return Qt::Key_Backspace;
        case 0x09:
            return Qt::Key_Tab;
        case 0x0D:
            return Qt::Key_Return;
        case 0x13:
            return Qt::Key_Pause;
        case 0x1B:
            return Qt::Key_Escape;
        case 0x20:
            return Qt::Key_Space;
        case 0x21:
            return Qt::Key_PageUp;
        case 0x22:
            return Qt::Key_PageDown;
        case 0x23:
            return Qt::Key_End;
        case 0x24:
            return Qt::Key_Home;
        case 0x25:
            return Qt::Key_Left;
        case 0x26:
            return Qt::Key_Up;
        case 0x27:
            return Qt::Key_Right;
        case 0x28:
            return Qt::Key_Down;
        case 0x2C:
            return Qt::Key_Print;
        case 0x2D:
            return Qt::Key_Insert;
        case 0x2E:
            return Qt::Key_Delete;
        default:
            return 0;
    }
}

}  // namespace

int NormalisedKeyCode(int keyCode) {
    return keyCode & (kVirtualKeyMask | kModifierMask);
}

QList<QKeySequence> KeySequencesFor(int keyCode) {
    const int key = QtKeyFor(keyCode & kVirtualKeyMask);
    if (key == 0) return {};
    Qt::KeyboardModifiers modifiers;
    if (keyCode & kKeyShift) modifiers |= Qt::ShiftModifier;
    if (keyCode & kKeyCtrl) modifiers |= Qt::ControlModifier;
    if (keyCode & kKeyAlt) modifiers |= Qt::AltModifier;
    // For 0x2000D this is Ctrl+Return, and the branch below adds Ctrl+Enter with the same
    // modifiers.
    QList<QKeySequence> sequences{QKeySequence(QKeyCombination(modifiers, Qt::Key(key)))};
    if (key == Qt::Key_Return)
        sequences.append(QKeySequence(QKeyCombination(modifiers, Qt::Key_Enter)));
    return sequences;
}

}  // namespace tk::menus
