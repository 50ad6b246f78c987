// SPDX-License-Identifier: GPL-3.0-or-later
// Where a call instruction went, read from the bytes in front of its return address (x86-64).
#pragma once
#include <cstdint>

struct CallSite {
    enum Kind { kNone, kDirect, kThroughSlot } kind = kNone;
    // kDirect: the called address; kThroughSlot: the address of the pointer it called through.
    uint64_t address = 0;
};

// `before` holds the 6 bytes in front of `returnAddress`. Knows `call rel32` and
// `call *disp32(%rip)`; anything else (a call through a register) is kNone.
CallSite DecodeCall(const uint8_t before[6], uint64_t returnAddress);

// For a call that landed on a linker stub (`jmp *disp32(%rip)`, optionally behind endbr64 and
// a bnd prefix): the address of the pointer the stub jumps through; 0 for any other code.
// `code` holds the 11 bytes at `address`.
uint64_t StubSlot(const uint8_t code[11], uint64_t address);
