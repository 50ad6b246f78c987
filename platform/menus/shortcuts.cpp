// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPointer>
#include <QShortcut>
#include <map>
#include <utility>

#include "core/detail.h"
#include "menus/key_code.h"
#include "tk/events.h"
#include "tk/menus.h"

namespace tk {

namespace {

struct Binding {
    QPointer<QShortcut> shortcut;
    int commandId = 0;
};

// By window and normalised key code, so a second binding of a key finds the first.
std::map<std::pair<int, int>, Binding>& Bindings() {
    static std::map<std::pair<int, int>, Binding> bindings;
    return bindings;
}

}  // namespace

void BindShortcut(int windowId, int keyCode, int commandId) {
    QWidget* window = detail::Window(windowId);
    const QList<QKeySequence> keys = menus::KeySequencesFor(keyCode);
    if (!window || keys.isEmpty()) return;
    const std::pair<int, int> slot{windowId, menus::NormalisedKeyCode(keyCode)};
    Binding& binding = Bindings()[slot];
    binding.commandId = commandId;
    if (binding.shortcut && binding.shortcut->parent() == window) return;

    // A window shortcut acts while its window is active, visible and enabled, whichever child
    // has the focus; the shortcut map sees the key before the focused control does.
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [slot] {
        detail::PostEvent(
            {.code = kEventMenu, .window = slot.first, .item = Bindings()[slot].commandId});
    });
    binding.shortcut = shortcut;
}

}  // namespace tk
