// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the list's rows: a match is white on blue, every other row black on white.
#pragma once
#include "tk/list.h"

inline constexpr tk::Colour kPlainText = tk::Rgb(0, 0, 0);
inline constexpr tk::Colour kPlainBackground = tk::Rgb(255, 255, 255);
inline constexpr tk::Colour kMatchText = tk::Rgb(255, 255, 255);
inline constexpr tk::Colour kMatchBackground = tk::Rgb(0, 0, 255);
