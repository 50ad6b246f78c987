// SPDX-License-Identifier: GPL-3.0-or-later
// Menus (0 menu bar, 1 tray popup), items addressed by command ids, and shortcuts.
#pragma once
#include <string_view>

namespace tk {

inline constexpr int kKeyShift = 0x10000;
inline constexpr int kKeyCtrl = 0x20000;
inline constexpr int kKeyAlt = 0x40000;

bool CreateMenuBar(int menuId, int windowId);
bool CreatePopupMenu(int menuId);
// A title opens a drop-down list; items go into the title added last (or the popup itself).
void MenuAddTitle(int menuId, std::string_view title);
// A TAB in the text starts the shortcut hint, shown right-aligned in a second column.
void MenuAddItem(int menuId, int commandId, std::string_view text);
void MenuSetItemPicture(int menuId, int commandId, int imageId);
void MenuDisableItem(int menuId, int commandId);
// Virtual key in the low 16 bits plus modifier bits. A later binding of the same key replaces
// the earlier one. Acts while the window is active and enabled; raises the menu event.
void BindShortcut(int windowId, int keyCode, int commandId);
// Opens the popup with its top-left corner one pixel left of and above the pointer and returns
// when it closes; a chosen item arrives later as a menu event.
void ShowPopupMenuAtPointer(int menuId);

}  // namespace tk
