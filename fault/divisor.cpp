// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/divisor.h"

#include <cstring>

#include "fault/instruction_decoder.h"

namespace {

// The saved context's slot of a 64-bit general register, or -1.
int SlotOf(ZydisRegister full) {
    // Only full 64-bit names match, so RegisterValue widens a narrower register before it asks.
    switch (full) {
        case ZYDIS_REGISTER_RAX:
            return REG_RAX;
        case ZYDIS_REGISTER_RCX:
            return REG_RCX;
        case ZYDIS_REGISTER_RDX:
            return REG_RDX;
        case ZYDIS_REGISTER_RBX:
            return REG_RBX;
        case ZYDIS_REGISTER_RSP:
            return REG_RSP;
        case ZYDIS_REGISTER_RBP:
            return REG_RBP;
        case ZYDIS_REGISTER_RSI:
            return REG_RSI;
        case ZYDIS_REGISTER_RDI:
            return REG_RDI;
        case ZYDIS_REGISTER_R8:
            return REG_R8;
        case ZYDIS_REGISTER_R9:
            return REG_R9;
        case ZYDIS_REGISTER_R10:
            return REG_R10;
        case ZYDIS_REGISTER_R11:
            return REG_R11;
        case ZYDIS_REGISTER_R12:
            return REG_R12;
        case ZYDIS_REGISTER_R13:
            return REG_R13;
        case ZYDIS_REGISTER_R14:
            return REG_R14;
        case ZYDIS_REGISTER_R15:
            return REG_R15;
        case ZYDIS_REGISTER_RIP:
            return REG_RIP;
        default:
            return -1;
    }
}

// Returns the whole enclosing register, not yet trimmed to the operand's width; DivisorOf does
// that with Cut. For AH and a saved RAX of 0x1234 the shift leaves 0x12.
std::optional<uint64_t> RegisterValue(ZydisRegister reg, const greg_t* registers) {
    const int slot = SlotOf(ZydisRegisterGetLargestEnclosing(ZYDIS_MACHINE_MODE_LONG_64, reg));
    if (slot < 0) return std::nullopt;
    const auto value = static_cast<uint64_t>(registers[slot]);
    // The four legacy high-byte registers sit in bits 8-15.
    const bool highByte = reg == ZYDIS_REGISTER_AH || reg == ZYDIS_REGISTER_CH ||
                          reg == ZYDIS_REGISTER_DH || reg == ZYDIS_REGISTER_BH;
    return highByte ? value >> 8 : value;
}

std::optional<uint64_t> MemoryAddress(const ZydisDecodedInstruction& instruction,
                                      const ZydisDecodedOperandMem& mem, const greg_t* registers,
                                      uint64_t fsBase) {
    // Unsigned arithmetic wraps, so a negative displacement works: -8 plus a base of 0x1000 gives
    // 0xFF8.
    uint64_t address = static_cast<uint64_t>(mem.disp.value);
    if (mem.base == ZYDIS_REGISTER_RIP) {
        // RIP-relative operands count from the end of the instruction, while the saved RIP of a
        // divide error points at its start, hence the added length.
        address += static_cast<uint64_t>(registers[REG_RIP]) + instruction.length;
    } else if (mem.base != ZYDIS_REGISTER_NONE) {
        const auto base = RegisterValue(mem.base, registers);
        if (!base) return std::nullopt;
        address += *base;
    }
    if (mem.index != ZYDIS_REGISTER_NONE) {
        const auto index = RegisterValue(mem.index, registers);
        if (!index) return std::nullopt;
        // With base 0x1000, index 3 and scale 8 the address is 0x1018.
        address += *index * mem.scale;
    }
    if (mem.segment == ZYDIS_REGISTER_FS) address += fsBase;
    // gs has no base a user program could know of.
    else if (mem.segment == ZYDIS_REGISTER_GS)
        return std::nullopt;
    return address;
}

// Keeps the low bits. The test for 64 is needed because shifting a 64-bit value by its full width
// is undefined.
uint64_t Cut(uint64_t value, unsigned bits) {
    return bits >= 64 ? value : value & ((uint64_t{1} << bits) - 1);
}

}  // namespace

// Decodes one instruction and reads its operand from the saved registers or from memory. An empty
// result means the divisor is unknown, which differs from a known zero; CodeOf in the fault trap
// treats both as a division by zero.
std::optional<uint64_t> DivisorOf(const uint8_t* code, size_t available, const greg_t* registers,
                                  uint64_t fsBase) {
    ZydisDecodedInstruction instruction;
    ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
    if (!ZYAN_SUCCESS(DecodeInstruction(code, available, instruction, operands)))
        return std::nullopt;
    if (instruction.mnemonic != ZYDIS_MNEMONIC_DIV && instruction.mnemonic != ZYDIS_MNEMONIC_IDIV)
        return std::nullopt;
    // The one explicit operand is the divisor; the dividend is implicit.
    const ZydisDecodedOperand& divisor = operands[0];
    const unsigned bits = divisor.size;
    if (divisor.type == ZYDIS_OPERAND_TYPE_REGISTER) {
        const auto value = RegisterValue(divisor.reg.value, registers);
        // The cut decides the outcome: for a division by CL with RCX at 0x100 the divisor is 0,
        // though the register is not.
        return value ? std::optional(Cut(*value, bits)) : std::nullopt;
    }
    // The width bound keeps the copy below within the eight bytes of value.
    if (divisor.type != ZYDIS_OPERAND_TYPE_MEMORY || bits == 0 || bits > 64) return std::nullopt;
    const auto address = MemoryAddress(instruction, divisor.mem, registers, fsBase);
    if (!address) return std::nullopt;
    // The processor read the divisor before it raised the error, so the memory is readable.
    uint64_t value = 0;
    // Copies just the operand's bytes; on this little-endian processor they land in the low end of
    // value, and the rest stays zero.
    std::memcpy(&value, reinterpret_cast<const void*>(*address), bits / 8);
    return Cut(value, bits);
}

// Has to run on the faulting thread, since the fs base is read from the current thread and not
// from the saved context.
std::optional<uint64_t> DivisorOfFaultingInstruction(const greg_t* registers) {
    uint8_t code[kLongestInstruction];
    // The count returned here limits how many bytes of code the decoder may look at.
    const size_t available = FetchInstruction(static_cast<uint64_t>(registers[REG_RIP]), code);
    // The C library keeps the thread's own fs base in its first word.
    uint64_t fsBase = 0;
    asm("movq %%fs:0, %0" : "=r"(fsBase));
    return DivisorOf(code, available, registers, fsBase);
}
