// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/version_text.h"

std::string DecimalText(int64_t value) {
    return std::to_string(value);
}

std::string MakeVersionText(int32_t executableSize) {
    const std::string digits = DecimalText(executableSize);
    // Six digits or more keep only their first six: 100000 gives "1.00000", while 99999 falls
    // through to "0.99999".
    if (executableSize >= 100000) return digits.substr(0, 1) + "." + digits.substr(1, 5);
    return "0." + digits;
}
