// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the launcher's process id from its environment variable, without any system call.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace companion {

// A positive decimal number of at most nine digits (no sign, no blanks), else nothing.
inline std::optional<int32_t> ParseProcessId(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return std::nullopt;
    return value;
}

}  // namespace companion
