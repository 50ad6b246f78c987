// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar along a window's bottom edge, with fields of fixed widths from the left.
#pragma once
#include <string_view>

namespace tk {

bool CreateStatusBar(int id, int windowId);
void StatusBarAddField(int id, int width);
// Plain text, cut off at the field's edge; nothing happens without a status bar.
void StatusBarSetText(int id, int field, std::string_view text);
// Sets the icon left of the text; a missing picture leaves the icon the field had.
void StatusBarSetIcon(int id, int field, int imageId);

}  // namespace tk
