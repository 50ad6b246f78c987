// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/menu_registry.h"

#include <map>

namespace tk::menus {

namespace {

// Holds one table from menu id to entry, created on first use. FindItem goes through FindMenu,
// which treats an entry whose widgets are gone as absent, so that its id can be used again.
std::map<int, MenuEntry>& Menus() {
    static std::map<int, MenuEntry> menus;
    return menus;
}

QAction* FindIn(const QList<QAction*>& actions, int commandId) {
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            // An item with a submenu is searched but not matched itself. The search is depth
            // first, and the first of several equal command ids wins.
            if (QAction* found = FindIn(sub->actions(), commandId)) return found;
        } else if (action->data().isValid() && action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

MenuEntry* FindMenu(int menuId) {
    auto it = Menus().find(menuId);
    if (it == Menus().end() || (!it->second.bar && !it->second.popup)) return nullptr;
    return &it->second;
}

MenuEntry& AddMenu(int menuId) {
    MenuEntry& entry = Menus()[menuId];
    // Clears what a closed menu may have left under this id.
    entry = MenuEntry{};
    return entry;
}

QMenuBar* MenuBarOf(int windowId) {
    for (auto& [id, entry] : Menus())
        if (entry.bar && entry.windowId == windowId) return entry.bar;
    return nullptr;
}

QAction* FindItem(int menuId, int commandId) {
    MenuEntry* entry = FindMenu(menuId);
    if (!entry) return nullptr;
    QWidget* root = entry->bar ? static_cast<QWidget*>(entry->bar) : entry->popup;
    return FindIn(root->actions(), commandId);
}

}  // namespace tk::menus
