// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/call_sites.h"

#include <cstring>

namespace {

// Resolves x86-64 calls and stub jumps by adding a sign-extended 32-bit displacement to the
// address of the next instruction; bytes F0 FF FF FF (-16) before return address 0x1000 give
// 0xFF0.
int64_t Displacement(const uint8_t* bytes) {
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

CallSite DecodeCall(const uint8_t before[6], uint64_t returnAddress) {
    if (before[1] == 0xE8)
        return {CallSite::kDirect, returnAddress + static_cast<uint64_t>(Displacement(before + 2))};
    if (before[0] == 0xFF && before[1] == 0x15)
        return {CallSite::kThroughSlot,
                returnAddress + static_cast<uint64_t>(Displacement(before + 2))};
    return {};
}

uint64_t StubSlot(const uint8_t code[11], uint64_t address) {
    static constexpr uint8_t kEndbr64[] = {0xF3, 0x0F, 0x1E, 0xFA};
    int at = std::memcmp(code, kEndbr64, sizeof kEndbr64) == 0 ? 4 : 0;
    if (code[at] == 0xF2) ++at;  // bnd
    if (code[at] != 0xFF || code[at + 1] != 0x25) return 0;
    // The jump takes six bytes: behind endbr64 and bnd, at is 5 and next is address + 11.
    const uint64_t next = address + static_cast<uint64_t>(at) + 6;
    return next + static_cast<uint64_t>(Displacement(code + at + 2));
}
