// SPDX-License-Identifier: GPL-3.0-or-later
// Version text derived from the executable's size.
#pragma once
#include <cstdint>
#include <string>

std::string DecimalText(int64_t value);
// 74752 gives "0.74752", 1234567 gives "1.23456", -1 gives "0.-1".
std::string MakeVersionText(int32_t executableSize);
