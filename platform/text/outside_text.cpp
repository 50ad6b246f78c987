// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/outside_text.h"

#include "text/windows1252.h"

namespace tk::text {

namespace {

// EncodeWindows1252 would give these a byte, U+0081 included, so they have to be sorted out before
// it is asked.
bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

}  // namespace

std::string OutsideTextToWindows1252(std::u16string_view text, std::size_t maxCharacters) {
    std::string out;
    std::size_t taken = 0;
    // Dropped characters use up the limit too: "a\nb" with a limit of 2 gives "a".
    for (std::size_t i = 0; i < text.size() && taken < maxCharacters; ++taken) {
        char32_t c = text[i++];
        if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
        unsigned char byte = 0;
        if (!IsControl(c) && EncodeWindows1252(c, byte)) out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace tk::text
