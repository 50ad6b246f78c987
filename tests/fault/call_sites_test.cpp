// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the call in front of a return address, and the linker's stubs a call may land on.
#include "fault/call_sites.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the table. The bytes end right at the return address, so a call shorter than six
// bytes has filler in front of it.
struct CallCase {
    const char* what;
    std::vector<uint8_t> before;  // the 6 bytes in front of the return address
    CallSite::Kind kind;
    uint64_t address;  // for a return address of 0x1000
};

TEST(CallSites, TheCallInFrontOfAReturnAddress) {
    // Displacements are signed and count from the return address: 0x1000 + 0x10 gives 0x1010, and
    // 0xFFFFFFF0 is -16, which gives 0x0FF0. For the call through %rip the sum 0x1000 + 0x100 is
    // the address of the slot that holds the target, not the target itself.
    const CallCase cases[] = {
        {"call rel32 forward", {0x90, 0xE8, 0x10, 0x00, 0x00, 0x00}, CallSite::kDirect, 0x1010},
        {"call rel32 backward", {0x90, 0xE8, 0xF0, 0xFF, 0xFF, 0xFF}, CallSite::kDirect, 0x0FF0},
        {"call *disp32(%rip)",
         {0xFF, 0x15, 0x00, 0x01, 0x00, 0x00},
         CallSite::kThroughSlot,
         0x1100},
        {"call *%rax", {0x00, 0x00, 0x00, 0x00, 0xFF, 0xD0}, CallSite::kNone, 0},
        {"call *8(%rbx)", {0x00, 0x00, 0x00, 0xFF, 0x53, 0x08}, CallSite::kNone, 0},
        {"no call at all", {0x48, 0x89, 0xC7, 0x48, 0x89, 0xC6}, CallSite::kNone, 0},
    };
    for (const CallCase& c : cases) {
        const CallSite site = DecodeCall(c.before.data(), 0x1000);
        EXPECT_EQ(site.kind, c.kind) << c.what;
        // Without a decoded call the address has no meaning, so it is not compared.
        if (c.kind != CallSite::kNone) {
            EXPECT_EQ(site.address, c.address) << c.what;
        }
    }
}

struct StubCase {
    const char* what;
    std::vector<uint8_t> code;  // 11 bytes at 0x2000
    // 0 where the bytes are no stub.
    uint64_t slot;
};

TEST(CallSites, TheSlotALinkerStubJumpsThrough) {
    // The displacement counts from the end of the jump, so whatever precedes it shifts the result:
    // 0x2000 + 6 + 0x10 = 0x2016, 0x2000 + 4 + 7 + 0x1000 = 0x300B, and 0x2000 + 4 + 6 - 10 =
    // 0x2000.
    const StubCase cases[] = {
        {"jmp *disp32(%rip)", {0xFF, 0x25, 0x10, 0x00, 0x00, 0x00, 0x68, 0, 0, 0, 0}, 0x2016},
        {"endbr64; bnd jmp",
         {0xF3, 0x0F, 0x1E, 0xFA, 0xF2, 0xFF, 0x25, 0x00, 0x10, 0x00, 0x00},
         0x300B},
        {"endbr64; jmp",
         {0xF3, 0x0F, 0x1E, 0xFA, 0xFF, 0x25, 0xF6, 0xFF, 0xFF, 0xFF, 0x90},
         0x2000},
        {"a function's first bytes", {0x55, 0x48, 0x89, 0xE5, 0x53, 0, 0, 0, 0, 0, 0}, 0},
        {"endbr64 before other code", {0xF3, 0x0F, 0x1E, 0xFA, 0x55, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const StubCase& c : cases)
        EXPECT_EQ(StubSlot(c.code.data(), 0x2000), c.slot) << c.what;
}

}  // namespace
