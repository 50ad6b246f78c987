// SPDX-License-Identifier: GPL-3.0-or-later
// Controls, created in the window opened last and addressed by the program's ids.
#pragma once
#include <string>
#include <string_view>

namespace tk {

// Passed to ResizeControl for a value that stays as it is.
inline constexpr int kKeep = -65535;

// Texts are UTF-8 plain text. A TAB in a static text or link advances to the next tab stop,
// one every eight average character widths of the font.
void AddGroupFrame(int id, int x, int y, int width, int height, std::string_view text);
// Sized to its picture; without a picture it stays empty and 0 x 0.
void AddPicture(int id, int x, int y, int imageId);
void AddStaticText(int id, int x, int y, int width, int height, std::string_view text);
// One-line edit field with a sunken border, no length limit; reports focus and text changes.
void AddEditField(int id, int x, int y, int width, int height);
void AddButton(int id, int x, int y, int width, int height, std::string_view text);
// Black text, LinkHoverColour under the pointer (where a dark desktop theme would hide them, its
// own text and link colours), underlined when asked, hand cursor; raises a
// control event when the left button is released over it.
void AddLink(int id, int x, int y, int width, int height, std::string_view text, bool underline);

void ResizeControl(int id, int x, int y, int width, int height);

// The control's text in Windows-1252. Returns false when the text holds a character that
// Windows-1252 cannot represent; `out` then holds the representable part only.
bool ControlTextWindows1252(int id, std::string& out);

}  // namespace tk
