// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/instruction_decoder.h"

#include <cstring>

namespace {

constexpr uint64_t kPageSize = 4096;

}  // namespace

ZyanStatus DecodeInstruction(const uint8_t* code, size_t available,
                             ZydisDecodedInstruction& instruction, ZydisDecodedOperand* operands) {
    ZydisDecoder decoder;
    const ZyanStatus status =
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
    if (!ZYAN_SUCCESS(status)) return status;
    if (operands != nullptr)
        return ZydisDecoderDecodeFull(&decoder, code, available, &instruction, operands);
    return ZydisDecoderDecodeInstruction(&decoder, nullptr, code, available, &instruction);
}

size_t FetchInstruction(uint64_t address, uint8_t (&code)[kLongestInstruction]) {
    // The page of the first byte is readable. An instruction that runs on into the next page
    // was fetched whole, so that page is readable too: read on only when the decoder asks.
    const size_t onPage = kPageSize - (address % kPageSize);
    size_t available = onPage < kLongestInstruction ? onPage : kLongestInstruction;
    std::memcpy(code, reinterpret_cast<const void*>(address), available);
    ZydisDecodedInstruction instruction;
    if (DecodeInstruction(code, available, instruction, nullptr) == ZYDIS_STATUS_NO_MORE_DATA) {
        available = kLongestInstruction;
        std::memcpy(code, reinterpret_cast<const void*>(address), available);
    }
    return available;
}
