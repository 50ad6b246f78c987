// SPDX-License-Identifier: GPL-3.0-or-later
// The divisor of the integer division that raised a divide error. The processor raises the
// same error for a zero divisor and for a quotient too large for its register (INT_MIN / -1),
// and Linux reports both alike: only the divisor tells them apart.
#pragma once
#include <sys/ucontext.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// The divisor of the div or idiv at the start of `code`, as `registers` (a saved signal
// context) and memory hold it, cut to the operand's width; nothing for another instruction or
// an operand it cannot read. `fsBase` serves an fs-relative operand. Safe in a signal handler.
std::optional<uint64_t> DivisorOf(const uint8_t* code, size_t available, const greg_t* registers,
                                  uint64_t fsBase);

// The same for the instruction at the saved RIP, on the thread that faulted.
std::optional<uint64_t> DivisorOfFaultingInstruction(const greg_t* registers);
