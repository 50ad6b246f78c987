// SPDX-License-Identifier: GPL-3.0-or-later
// Safe calls with the real trap armed in this process: a fault inside a call listed in the
// table returns that call's failure result to its caller, after the report, and the caller goes
// on; faults elsewhere still abandon the unit. The table here stands in for the layer's.
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <fstream>
#include <string>

#include "fault/fault_trap.h"
#include "fault/guard.h"
#include "fault/statement_files.h"
#include "fault/statement_numbers.h"
#include "tk/guard.h"

namespace {

// Makes small functions fault on purpose and checks where control resumes: in the caller for a
// call listed in the table of tk::SafeCalls, after RunGuarded for the rest. The fixture arms the
// trap before each test and disarms it afterwards; the faulting code runs in a lambda given to
// RunGuarded, and results, ErrorCount and FaultLine are compared once it returns. Expected
// statement numbers come from Marked, which finds a tag at the end of a line of this source, so a
// tag must stay the last text on the line that faults.
volatile int* volatile nullPointer = nullptr;
// Not null, so library code takes it for a real buffer and faults when it reads there. The pointer
// itself is volatile, which keeps the compiler from reasoning about the constant address.
const char* volatile badPointer = reinterpret_cast<const char*>(16);
volatile int sink;

// Kept out of line because the table lists its address and the trap needs a real call to return
// from. The listed failure result is 7, a value the caller cannot mistake for its initial 0.
[[gnu::noinline]] int SafeReadNull() {
    return *nullPointer + 1;  // @safe-read-null
}

// The read that faults lies inside Qt, deeper than the listed function, so the return has to skip
// the frames between. The text below shows up in the caller if the function wrongly runs to its
// end.
[[gnu::noinline]] std::string_view SafeText() {
    sink = static_cast<int>(QString::fromLatin1(badPointer, 64).size());  // @safe-qt
    return "nicht leer";
}

[[gnu::noinline]] void UnlistedReadNull() {
    sink = *nullPointer;  // @unlisted
}

// Listed with true as its last field, unlike the other entries: its report waits for
// RunPendingFaultWork. The fault happens one call deeper, in a function that is not listed.
[[gnu::noinline]] void SafePaint() {
    UnlistedReadNull();
}

// memrchr is reached through the linker's stub, as the search reaches memmem.
[[gnu::noinline]] const void* FindBackwards() {
    // The listed call is memrchr, not this function: its null result arrives here and is returned
    // in the ordinary way.
    return memrchr(badPointer, 'x', 4096);  // @memrchr
}

// Gives the statement number of the first line ending in the mark, in the same numbering as
// FaultLine. It is 0 if no line ends so or the source cannot be opened, so the file must be
// readable at its __FILE__ path when the test runs.
uint32_t Marked(std::string_view name) {
    const std::string mark = std::string("// @") + std::string(name);
    std::ifstream source(__FILE__);
    std::string text;
    for (uint32_t line = 1; std::getline(source, text); ++line)
        if (text.ends_with(mark))
            return StatementNumber(kOwnSourceFiles, OwnRelativePath(kOwnSourceFiles, __FILE__, ""),
                                   line);
    return 0;
}

std::vector<std::string> events;

// Logs into the same list as the test bodies, so the list shows when the report ran relative to
// the caller's statements.
int32_t Report() {
    events.push_back("report line " + std::to_string(FaultLine()));
    return 0;
}

class SafeCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        events.clear();
        ArmFaultTrap();
    }
    void TearDown() override { DisarmFaultTrap(); }
};

// Three faults in one guarded unit: each is counted, the unit still succeeds, and FaultLine keeps
// the last one.
TEST_F(SafeCalls, AFaultInsideReturnsTheFailureResultAndTheCallerGoesOn) {
    int result = 0;
    std::string_view text = "vorher";
    const void* hit = &result;
    EXPECT_TRUE(RunGuarded([&] {
        result = SafeReadNull();
        text = SafeText();
        hit = FindBackwards();
    }));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(text, "");
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(ErrorCount(), 3);
    EXPECT_EQ(FaultLine(), static_cast<int32_t>(Marked("memrchr")));
}

TEST_F(SafeCalls, TheCallersValuesSurviveTheFault) {
    // Values live across the call sit in the registers a callee must keep.
    volatile int seed = 3;
    int values[6];
    int sum = 0;
    EXPECT_TRUE(RunGuarded([&] {
        // Six values from a volatile seed cannot be folded into constants. Each gains 50 times 7,
        // so a ends at 3 + 350 = 353 and the sum at 3 * 54 + 2100 = 2262.
        int a = seed, b = seed * 5, c = seed * 7, d = seed * 11, e = seed * 13, f = seed * 17;
        for (int round = 0; round < 50; ++round) {
            const int r = SafeReadNull();
            a += r, b += r, c += r, d += r, e += r, f += r;
        }
        values[0] = a, values[1] = b, values[2] = c, values[3] = d, values[4] = e, values[5] = f;
        sum = a + b + c + d + e + f;
    }));
    EXPECT_EQ(ErrorCount(), 50);
    EXPECT_EQ(values[0], 3 + 350);
    EXPECT_EQ(values[5], 51 + 350);
    EXPECT_EQ(sum, 3 * (1 + 5 + 7 + 11 + 13 + 17) + 6 * 350);
}

TEST_F(SafeCalls, TheReportRunsBeforeTheCallersNextStatement) {
    SetFaultReport(Report);
    EXPECT_TRUE(RunGuarded([] {
        SafeReadNull();
        events.push_back("next statement");
    }));
    const std::vector<std::string> expected = {
        "report line " + std::to_string(Marked("safe-read-null")), "next statement"};
    EXPECT_EQ(events, expected);
}

TEST_F(SafeCalls, AReportLeftForLaterWaitsForThePendingWork) {
    SetFaultReport(Report);
    EXPECT_TRUE(RunGuarded([] {
        SafePaint();
        events.push_back("after the paint");
        // The first call runs the waiting report; the second must find nothing left, or the list
        // would hold the line twice.
        tk::RunPendingFaultWork();
        tk::RunPendingFaultWork();
    }));
    const std::vector<std::string> expected = {"after the paint",
                                               "report line " + std::to_string(Marked("unlisted"))};
    EXPECT_EQ(events, expected);
}

TEST_F(SafeCalls, AFaultOutsideEverySafeCallAbandonsTheUnit) {
    bool finished = false;
    EXPECT_FALSE(RunGuarded([&] {
        UnlistedReadNull();
        finished = true;
    }));
    EXPECT_FALSE(finished);
    EXPECT_EQ(FaultLine(), static_cast<int32_t>(Marked("unlisted")));
}

TEST_F(SafeCalls, ASafeCallMadeBeforeTheInnermostGuardIsNotReturnedFrom) {
    // The guard inside is nearer: it abandons its own unit, the outer call finishes.
    bool outerFinished = false;
    EXPECT_TRUE(RunGuarded([&] {
        EXPECT_FALSE(RunGuarded([] { UnlistedReadNull(); }));
        outerFinished = true;
    }));
    EXPECT_TRUE(outerFinished);
}

TEST_F(SafeCalls, NoneAfterDisarming) {
    DisarmFaultTrap();
    EXPECT_EQ(tk::PendingFaultWorkSlot(), nullptr);
    // Armed again so that TearDown finds the state it expects.
    ArmFaultTrap();
    EXPECT_NE(tk::PendingFaultWorkSlot(), nullptr);
}

}  // namespace

namespace tk {

SafeCallTable SafeCalls() {
    // Each entry holds a function's address, the two words of its failure result and whether the
    // report waits. The cast picks one overload of memrchr. The array is static because the
    // returned table points into it, and the count below must match its entries.
    static const SafeCall calls[] = {
        {reinterpret_cast<const void*>(&SafeReadNull), {7, 0}, false},
        {reinterpret_cast<const void*>(&SafeText), {0, 0}, false},
        {reinterpret_cast<const void*>(&SafePaint), {0, 0}, true},
        {reinterpret_cast<const void*>(
             static_cast<const void* (*)(const void*, int, size_t)>(&memrchr)),
         {0, 0},
         false},
    };
    return {calls, 4};
}

}  // namespace tk
