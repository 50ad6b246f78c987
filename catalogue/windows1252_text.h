// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text for the look-up programs: case-insensitive folding, and the way to and from
// UTF-8 that terminals and the session bus speak.
#pragma once
#include <string>
#include <string_view>

// Every letter with a small form in the code page becomes that small form: A-Z, À-Þ but ×,
// Š Œ Ž Ÿ. ß has no capital and stays; the length never changes. Searching folded text in
// folded text is searching without regard to case.
void FoldCase(std::string& text);
unsigned char FoldedByte(unsigned char byte);
std::string FoldedCase(std::string_view text);

// Appends `bytes` as UTF-8. A TAB becomes a space; the other control characters (C0, DEL) and
// the five bytes the code page leaves undefined become U+FFFD, so that catalogue text can
// neither split a line of output nor steer a terminal.
void AppendUtf8(std::string& out, std::string_view bytes);
std::string Utf8FromWindows1252(std::string_view bytes);

// The code-page form of UTF-8 text; false when it is not valid UTF-8 or holds a character the
// code page has no place for (such a text occurs in no catalogue).
bool Windows1252FromUtf8(std::string_view utf8, std::string& out);
