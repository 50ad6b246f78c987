// SPDX-License-Identifier: GPL-3.0-or-later
// System tray icons.
#pragma once
#include <string_view>

namespace tk {

// Refused (false) without the picture or without a tray on the desktop.
bool AddTrayIcon(int id, int ownerWindowId, int imageId);
// At most the first 63 characters are shown.
void SetTrayTooltip(int id, std::string_view text);
void RemoveAllTrayIcons();

}  // namespace tk
