// SPDX-License-Identifier: GPL-3.0-or-later
// Faults at the end of a deep chain of the program's own calls, and in a library's deep
// recursion below it: the line is the innermost own statement however deep it lies.
#include <gtest/gtest.h>

#include <string_view>

#include "deep_library.h"
#include "fault/fault_codes.h"
#include "fault/fault_trap.h"
#include "statement_marks.h"
#include "tk/guard.h"

namespace {

volatile int* volatile nullPointer = nullptr;
volatile int sink;

int ReadNull() {
    return *nullPointer;  // @own-null-read
}
int LibraryFault() {
    return LibraryDescend(100000);  // @library-call
}
int LibraryOverflow() {
    return LibraryDescend(-1);  // @overflow-call
}

[[gnu::noinline, gnu::noclone]] int OwnChain(int depth, int (*bottom)()) {
    volatile int frame = depth;
    if (depth == 0) return bottom() + frame;  // @own-bottom-call
    return OwnChain(depth - 1, bottom) + frame;
}

uint32_t Marked(std::string_view name) {
    return MarkedStatement(__FILE__, name);
}

class DeepStack : public ::testing::Test {
  protected:
    void SetUp() override { ArmFaultTrap(); }
    void TearDown() override { DisarmFaultTrap(); }
};

struct DeepCase {
    const char* name;
    int (*bottom)();  // called at the end of the chain
    uint32_t code;
    const char* site;
};

TEST_F(DeepStack, TheLineIsTheInnermostOwnStatement) {
    // LibraryDescend(100000) and the overflow are far more than any fixed number of frames.
    const DeepCase cases[] = {
        {"own code 200 calls deep", ReadNull, kCodeAccessViolation, "own-null-read"},
        {"null call 200 calls deep", nullptr, kCodeAccessViolation, "own-bottom-call"},
        {"library 100,000 frames below", LibraryFault, kCodeAccessViolation, "library-call"},
        {"library overflowing the stack", LibraryOverflow, kCodeStackOverflow, "overflow-call"},
    };
    for (const DeepCase& c : cases) {
        EXPECT_FALSE(tk::Guarded([&c] { sink = OwnChain(200, c.bottom); })) << c.name;
        EXPECT_EQ(FaultDescription(), DescribeFaultCode(c.code)) << c.name;
        EXPECT_EQ(FaultLine(), static_cast<int32_t>(Marked(c.site))) << c.name;
        EXPECT_NE(FaultLine(), 0) << c.name;
    }
    EXPECT_EQ(ErrorCount(), 4);
}

}  // namespace
