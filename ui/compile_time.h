// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The build's local wall-clock time as seconds from 1970-01-01 00:00:00 without a time zone.
extern const int64_t CompileTime;
