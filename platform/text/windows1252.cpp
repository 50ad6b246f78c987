// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/windows1252.h"

namespace tk::text {

// `byte` is written only on success; on false it keeps the caller's value.
bool EncodeWindows1252(char32_t codePoint, unsigned char& byte) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint < 0x100)) {
        byte = static_cast<unsigned char>(codePoint);
        return true;
    }
    // The position in the table gives the byte: U+2122 stands at index 25, so it becomes 0x80 + 25
    // = 0x99.
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] == codePoint) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::u16string DecodeWindows1252(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = kWindows1252ToUnicode[static_cast<unsigned char>(bytes[i])];
    return text;
}

bool EncodeWindows1252(std::u16string_view text, std::string& out) {
    bool complete = true;
    // One UTF-16 unit yields at most one byte, so this room is enough for the whole text.
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xE000) {
            // Nothing beyond the BMP is in the code page; a pair is one character.
            if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000)
                ++i;
            // An unpaired surrogate ends up here as well, skipped alone without taking the next
            // unit with it.
            complete = false;
            continue;
        }
        unsigned char byte = 0;
        if (EncodeWindows1252(unit, byte))
            out.push_back(static_cast<char>(byte));
        else
            complete = false;
    }
    return complete;
}

}  // namespace tk::text
