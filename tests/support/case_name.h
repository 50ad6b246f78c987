// SPDX-License-Identifier: GPL-3.0-or-later
// Readable, stable names for the cases of a parameterised test.
#pragma once
#include <string>
#include <string_view>

namespace testsupport {

// "ratio 1.5 takes the smallest" becomes "Ratio15TakesTheSmallest": letters and digits only,
// each word begun with a capital.
inline std::string CaseName(std::string_view description) {
    std::string name;
    bool wordStart = true;
    for (const char c : description) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            if (c != '.') wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name;
}

}  // namespace testsupport
