// SPDX-License-Identifier: GPL-3.0-or-later
// The menus behind the program's menu ids.
#pragma once
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace tk::menus {

struct MenuEntry {
    // Exactly one of the two is set: a window's menu bar or a free-standing popup.
    QPointer<QMenuBar> bar;
    QPointer<QMenu> popup;
    // Where new items go: the drop-down list of the title added last, or the popup itself.
    QPointer<QMenu> current;
    int windowId = -1;
};

// Null when the id names no menu, or its window has been closed since.
MenuEntry* FindMenu(int menuId);
MenuEntry& AddMenu(int menuId);

QMenuBar* MenuBarOf(int windowId);

// The item of a command anywhere in the menu or its drop-down lists.
QAction* FindItem(int menuId, int commandId);

}  // namespace tk::menus
