// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/menu_text.h"

namespace tk::menus {

// Holds stateless string rules for menu texts and tooltips. EscapeAccessKeys and MenuItemName undo
// each other for a text without a TAB: "A&B" becomes "A&&B" and is read back as "A&B".
std::string EscapeAccessKeys(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

std::string MenuItemName(std::string_view shown) {
    const std::string_view label = shown.substr(0, shown.find('\t'));
    std::string out;
    out.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // A single '&' at the very end marks no character and is dropped.
            if (i + 1 == label.size()) break;
            ++i;
        }
        out += label[i];
    }
    return out;
}

std::string MenuItemHint(std::string_view shown) {
    const std::size_t tab = shown.find('\t');
    return tab == std::string_view::npos ? std::string() : std::string(shown.substr(tab + 1));
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
        if (continuation && i > 0) continue;
        // Stops where the next character starts: with count 1, a two-byte character followed by
        // "a" is cut at index 2.
        if (seen == count) return utf8.substr(0, i);
        ++seen;
    }
    return utf8;
}

}  // namespace tk::menus
