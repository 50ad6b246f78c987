#include "fault/privileged_instruction.h"

#include <Zydis/Zydis.h>

#include <cstring>

namespace {

constexpr size_t kLongestInstruction = 15;
constexpr uint64_t kPageSize = 4096;

// Zydis marks ring-0 instructions; these are refused in ring 3 by the I/O and interrupt
// privilege levels instead, and rdpmc by a control register bit.
bool RefusedByPrivilegeLevel(ZydisMnemonic mnemonic) {
    switch (mnemonic) {
        case ZYDIS_MNEMONIC_CLI:
        case ZYDIS_MNEMONIC_STI:
        case ZYDIS_MNEMONIC_IN:
        case ZYDIS_MNEMONIC_OUT:
        case ZYDIS_MNEMONIC_INSB:
        case ZYDIS_MNEMONIC_INSW:
        case ZYDIS_MNEMONIC_INSD:
        case ZYDIS_MNEMONIC_OUTSB:
        case ZYDIS_MNEMONIC_OUTSW:
        case ZYDIS_MNEMONIC_OUTSD:
        case ZYDIS_MNEMONIC_RDPMC:
            return true;
        default:
            return false;
    }
}

ZyanStatus Decode(const uint8_t* code, size_t available, ZydisDecodedInstruction& instruction) {
    ZydisDecoder decoder;
    const ZyanStatus status =
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
    if (!ZYAN_SUCCESS(status)) return status;
    return ZydisDecoderDecodeInstruction(&decoder, nullptr, code, available, &instruction);
}

bool Privileged(const ZydisDecodedInstruction& instruction) {
    return (instruction.attributes & ZYDIS_ATTRIB_IS_PRIVILEGED) != 0 ||
           RefusedByPrivilegeLevel(instruction.mnemonic);
}

}  // namespace

bool IsPrivilegedInstruction(const uint8_t* code, size_t available) {
    ZydisDecodedInstruction instruction;
    return ZYAN_SUCCESS(Decode(code, available, instruction)) && Privileged(instruction);
}

bool IsPrivilegedInstructionAt(uint64_t address) {
    // The page of the first byte is readable. An instruction that runs on into the next page
    // was fetched whole, so that page is readable too: read on only when the decoder asks.
    uint8_t code[kLongestInstruction];
    const size_t onPage = kPageSize - (address % kPageSize);
    size_t available = onPage < kLongestInstruction ? onPage : kLongestInstruction;
    std::memcpy(code, reinterpret_cast<const void*>(address), available);
    ZydisDecodedInstruction instruction;
    ZyanStatus status = Decode(code, available, instruction);
    if (status == ZYDIS_STATUS_NO_MORE_DATA) {
        available = kLongestInstruction;
        std::memcpy(code, reinterpret_cast<const void*>(address), available);
        status = Decode(code, available, instruction);
    }
    return ZYAN_SUCCESS(status) && Privileged(instruction);
}
