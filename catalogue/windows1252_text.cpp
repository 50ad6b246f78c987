// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/windows1252_text.h"

#include <array>
#include <cstdint>

namespace {

// 0x80-0x9F; 0 where the code page defines nothing.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Starts from the identity, so a byte that no later step overrides folds to itself. Being
// constexpr, the table is built at compile time and needs no set-up before the first lookup.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c + 32);
    // 0xD7 (×) sits among the capitals; shifting it by 32 would give 0xF7 (÷) and make the two
    // signs match each other. The range stops before 0xDF (ß), which has no partner here.
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) table[c] = static_cast<unsigned char>(c + 32);
    // These four pairs lie outside the ranges above and are not 32 apart: 0x8A to 0x9A is 16, 0x9F
    // to 0xFF is 96.
    table[0x8A] = 0x9A;  // Š
    table[0x8C] = 0x9C;  // Œ
    table[0x8E] = 0x9E;  // Ž
    table[0x9F] = 0xFF;  // Ÿ
    return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

char32_t CodePoint(unsigned char byte) {
    if (byte == '\t') return ' ';
    if (byte < 0x20 || byte == 0x7F) return kReplacement;
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t mapped = kHighControls[byte - 0x80];
        return mapped ? mapped : kReplacement;
    }
    return byte;
}

// Three bytes are the longest form needed, since CodePoint returns nothing above 0xFFFD. Example:
// 0x20AC gives E2 82 AC.
void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of `text` from `at`, or -1 when the bytes there are not UTF-8.
int64_t NextCodePoint(std::string_view text, std::size_t& at) {
    // The caller must pass `at` below the size, as the first byte is read unchecked. The cast
    // keeps bytes from 0x80 up from turning negative where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int length;
    char32_t c;
    if (first < 0x80) {
        ++at;
        return first;
    } else if (first >= 0xC2 && first < 0xE0) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first < 0xF0) {
        length = 3;
        c = first & 0x0F;
    } else if (first >= 0xF0 && first < 0xF5) {
        length = 4;
        c = first & 0x07;
    } else {
        return -1;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // fails instead of reading past it.
    if (text.size() - at < static_cast<std::size_t>(length)) return -1;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c < 0xE000))
        return -1;
    // `at` moves only on success; after -1 it still points at the offending sequence.
    at += length;
    return c;
}

}  // namespace

unsigned char FoldedByte(unsigned char byte) {
    return kFold[byte];
}

void FoldCase(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
}

std::string FoldedCase(std::string_view text) {
    std::string result(text);
    FoldCase(result);
    return result;
}

void AppendUtf8(std::string& out, std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Printable ASCII goes over in runs.
        std::size_t run = at;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) >= 0x20 &&
               static_cast<unsigned char>(bytes[run]) < 0x7F)
            ++run;
        out.append(bytes.data() + at, run - at);
        if (run == bytes.size()) break;
        AppendCodePoint(out, CodePoint(static_cast<unsigned char>(bytes[run])));
        at = run + 1;
    }
}

std::string Utf8FromWindows1252(std::string_view bytes) {
    std::string out;
    // Only a lower bound: one byte can become up to three.
    out.reserve(bytes.size());
    AppendUtf8(out, bytes);
    return out;
}

// On false, `out` keeps what was converted before the failure, so callers must go by the result.
// NextCodePoint advances `at`, which is why the loop has no step of its own.
bool Windows1252FromUtf8(std::string_view utf8, std::string& out) {
    out.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        const int64_t c = NextCodePoint(utf8, at);
        if (c < 0) return false;
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out += static_cast<char>(c);
            continue;
        }
        // The index in the table gives the byte: 0x2122 is at 25, so it becomes 0x99. U+0080 to
        // U+009F also arrive here, are not in the table and fail.
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHighControls[i] != 0 && kHighControls[i] == c) found = i;
        if (found < 0) return false;
        out += static_cast<char>(0x80 + found);
    }
    return true;
}
