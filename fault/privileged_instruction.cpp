// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/privileged_instruction.h"

#include "fault/instruction_decoder.h"

namespace {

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

bool Privileged(const ZydisDecodedInstruction& instruction) {
    return (instruction.attributes & ZYDIS_ATTRIB_IS_PRIVILEGED) != 0 ||
           RefusedByPrivilegeLevel(instruction.mnemonic);
}

}  // namespace

bool IsPrivilegedInstruction(const uint8_t* code, size_t available) {
    ZydisDecodedInstruction instruction;
    return ZYAN_SUCCESS(DecodeInstruction(code, available, instruction, nullptr)) &&
           Privileged(instruction);
}

bool IsPrivilegedInstructionAt(uint64_t address) {
    uint8_t code[kLongestInstruction];
    return IsPrivilegedInstruction(code, FetchInstruction(address, code));
}
