// SPDX-License-Identifier: GPL-3.0-or-later
// System tray icons.
#pragma once
#include <string_view>

namespace tk {

// Refused (false) without the picture or without a tray on the desktop.
bool AddTrayIcon(int id, int ownerWindowId, int imageId);
// At most the first 63 characters are shown.
void SetTrayTooltip(int id, std::string_view text);
// Gives the icon its popup menu. A tray that draws item menus itself (a StatusNotifierItem
// host on the session bus) gets the menu published with the icon and shows it on a right click;
// on the XEmbed tray the program opens the popup itself on the right-button tray event. Either
// way a chosen item arrives as the menu event of its command.
void SetTrayMenu(int id, int menuId);
void RemoveAllTrayIcons();

}  // namespace tk
