// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// Hands one event to its owner, checking the five kinds in their fixed order.
void DispatchEvent(int32_t code);
// The program's only loop; ends through OrderlyEnd once Quit is 1.
[[noreturn]] void RunEventLoop();
