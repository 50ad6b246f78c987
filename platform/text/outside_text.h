// SPDX-License-Identifier: GPL-3.0-or-later
// A text that comes from outside the program (another process) made fit for the program's own
// Windows-1252 texts: bounded, one plain line, nothing in it that could be taken as a command.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tk::text {

// The first `maxCharacters` characters of `text` (UTF-16; a surrogate pair is one character),
// without control characters (C0, DEL, C1), as Windows-1252 bytes; characters the code page
// has no byte for are left out. Unpaired surrogates count as characters and are left out.
std::string OutsideTextToWindows1252(std::u16string_view text, std::size_t maxCharacters);

}  // namespace tk::text
