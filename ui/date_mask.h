// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as whole seconds counted from 1970-01-01 00:00:00, without any time zone.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Replaces %hh, %ii, %ss, %dd, %mm (two digits each) and %yyyy (four digits) in `mask` with the
// fields of `seconds`; every other character is copied as it stands.
std::string FormatDate(std::string_view mask, int64_t seconds);
