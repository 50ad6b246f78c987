// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 <-> Unicode without any toolkit. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as U+0081 and so on, so every byte round-trips.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace tk::text {

// 0x80-0x9F; every other byte has the code point of its value (as in Latin-1).
inline constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

inline constexpr std::array<char16_t, 256> kWindows1252ToUnicode = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : char16_t(b);
    return table;
}();

inline char16_t DecodeWindows1252(unsigned char byte) {
    return kWindows1252ToUnicode[byte];
}

// False when the code point has no byte in Windows-1252.
bool EncodeWindows1252(char32_t codePoint, unsigned char& byte);

std::u16string DecodeWindows1252(std::string_view bytes);

// Appends the representable characters of `text` (UTF-16) to `out`; false when at least one
// character (a surrogate pair counts as one) was left out.
bool EncodeWindows1252(std::u16string_view text, std::string& out);

}  // namespace tk::text
