// SPDX-License-Identifier: GPL-3.0-or-later
// Turns code addresses of a stack into the statement number of the program's own code.
#pragma once
#include <cstdint>

// `addresses[0]` is the innermost frame. When `firstIsFaultAddress` it is the address of the
// faulting instruction itself; every other address is a return address (or lies just behind
// the instruction that ran last) and is looked up one byte earlier. The first frame, or inlined
// call site, that lies in one of the program's own files gives the number; 0 when none does.
// Reads the executable's statement table only: async-signal-safe.
uint32_t StatementNumberOfFrames(const uint64_t* addresses, int count, bool firstIsFaultAddress);

// The number of one frame's address, looked up as above.
uint32_t StatementNumberOfFrame(uint64_t address, bool isFaultAddress);
