// SPDX-License-Identifier: GPL-3.0-or-later
// One 64-bit instruction decoded with Zydis, from a buffer or from code the processor has just
// fetched. Shared by the rules that look at the faulting instruction; safe in a signal handler.
#pragma once
#include <Zydis/Zydis.h>

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLongestInstruction = 15;

// Decodes the instruction at the start of `code`; `operands` may be null.
ZyanStatus DecodeInstruction(const uint8_t* code, size_t available,
                             ZydisDecodedInstruction& instruction, ZydisDecodedOperand* operands);

// Copies the instruction at `address`, which the processor has just fetched and so is
// readable, into `code`; returns how many bytes were copied.
size_t FetchInstruction(uint64_t address, uint8_t (&code)[kLongestInstruction]);
