// SPDX-License-Identifier: GPL-3.0-or-later
// Tells a privileged instruction from any other cause of a general-protection fault.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes the 64-bit instruction at the start of `code`. Pure; safe in a signal handler.
bool IsPrivilegedInstruction(const uint8_t* code, size_t available);

// The same for the instruction at `address`, which the processor has just fetched and so is
// readable. Safe in a signal handler.
bool IsPrivilegedInstructionAt(uint64_t address);
