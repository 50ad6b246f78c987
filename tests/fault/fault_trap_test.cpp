// SPDX-License-Identifier: GPL-3.0-or-later
// The real trap armed in this process: every fault kind this platform raises, silent and
// reported, with count, code, description and line; long runs, other threads, and the end
// after disarming. A stand-in for the report process (this test's own executable started by
// the trap) writes each report it is asked for to a file and answers it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fault/fault_codes.h"
#include "fault/fault_trap.h"
#include "fault/report_messages.h"
#include "fault_sites.h"
#include "tk/guard.h"

namespace {

struct FaultKind {
    const char* site;  // the mark of the faulting line in fault_sites.cpp
    void (*raise)();
    uint32_t code;
};

void Overflow() {
    sites::Recurse(0);
}

const std::vector<FaultKind>& Kinds() {
    static const std::vector<FaultKind> kinds = {
        {"null-read", sites::ReadNull, kCodeAccessViolation},
        {"null-write", sites::WriteNull, kCodeAccessViolation},
        {"read-only-write", sites::WriteReadOnly, kCodeAccessViolation},
        {"non-canonical", sites::ReadNonCanonical, kCodeAccessViolation},
        {"null-call", sites::CallNull, kCodeAccessViolation},
        {"execute-data", sites::ExecuteData, kCodeAccessViolation},
        {"recursion-begin", Overflow, kCodeStackOverflow},
        {"divide-by-zero", sites::DivideByZero, kCodeIntegerDivideByZero},
        {"divide-overflow", sites::DivideOverflow, kCodeIntegerOverflow},
        {"idiv-memory", sites::DivideOverflowInMemory, kCodeIntegerOverflow},
        {"div0-memory", sites::DivideByZeroInMemory, kCodeIntegerDivideByZero},
        {"misaligned", sites::MisalignedWithAlignmentCheck, kCodeDatatypeMisalignment},
        {"abort", sites::Abort, kCodeSentSignalBase | SIGABRT},
        {"terminate", sites::Terminate, kCodeSentSignalBase | SIGABRT},
        {"throw", sites::ThrowRuntimeError, kCodeSentSignalBase | SIGABRT},
        {"out-of-range", sites::LibraryThrowsOutOfRange, kCodeSentSignalBase | SIGABRT},
        {"bad-alloc", sites::LibraryThrowsBadAlloc, kCodeSentSignalBase | SIGABRT},
        {"ud2", sites::Ud2, kCodeIllegalInstruction},
        {"hlt", sites::Hlt, kCodePrivilegedInstruction},
        {"cli", sites::Cli, kCodePrivilegedInstruction},
        {"sti", sites::Sti, kCodePrivilegedInstruction},
        {"in", sites::InPort, kCodePrivilegedInstruction},
        {"out", sites::OutPort, kCodePrivilegedInstruction},
        {"ins", sites::InString, kCodePrivilegedInstruction},
        {"outs", sites::OutString, kCodePrivilegedInstruction},
        {"mov-cr0", sites::MoveFromCr0, kCodePrivilegedInstruction},
        {"wrmsr", sites::WriteMsr, kCodePrivilegedInstruction},
        {"int-0x21", sites::SoftwareInterrupt, kCodeAccessViolation},
        {"int3", sites::Int3, kCodeBreakpoint},
        {"trace", sites::TraceFlag, kCodeSingleStep},
        {"float-divide", sites::FloatDivideByZero, kCodeFloatDivideByZero},
        {"float-inexact", sites::FloatInexact, kCodeFloatInexactResult},
        {"float-invalid", sites::FloatInvalid, kCodeFloatInvalidOperation},
        {"float-overflow", sites::FloatOverflow, kCodeFloatOverflow},
        {"float-underflow", sites::FloatUnderflow, kCodeFloatUnderflow},
        {"float-denormal", sites::FloatDenormal, kCodeFloatDenormalOperand},
        {"x87-divide", sites::X87DivideByZero, kCodeFloatDivideByZero},
        {"x87-stack", sites::X87StackOverflow, kCodeFloatStackCheck},
        {"bus", sites::ReadBeyondFileEnd, kCodeInPageError},
        {"raise", sites::RaiseSegv, kCodeSentSignalBase | SIGSEGV},
        {"qt", sites::QtConversion, kCodeAccessViolation},
        {"memmem", sites::LibcMemmem, kCodeAccessViolation},
        {"header-inline", sites::HeaderInlineFind, kCodeAccessViolation},
    };
    return kinds;
}

// The line a fault of this kind must report: the marked line, or for the recursion any line of
// the recursing function (the frame's set-up, its store or its call may be the one that hits
// the limit).
void ExpectLine(const FaultKind& kind, int32_t line) {
    if (kind.code == kCodeStackOverflow) {
        EXPECT_GE(line, static_cast<int32_t>(sites::Marked("recursion-begin"))) << kind.site;
        EXPECT_LE(line, static_cast<int32_t>(sites::Marked("recursion-end"))) << kind.site;
    } else {
        EXPECT_EQ(line, static_cast<int32_t>(sites::Marked(kind.site))) << kind.site;
    }
}

// The stand-in's files: one line "count code line" per report; answers Yes to restarting while
// the answer file exists.
std::string reportLog;
std::string restartFile;

// What the last report showed, read back from the stand-in's file.
struct Seen {
    int calls = 0;
    int32_t count = 0;
    uint32_t code = 0;
    int32_t line = 0;
};

Seen Reports() {
    Seen seen;
    std::ifstream log(reportLog);
    int32_t count;
    uint32_t code;
    int32_t line;
    while (log >> count >> code >> line) {
        ++seen.calls;
        seen.count = count;
        seen.code = code;
        seen.line = line;
    }
    return seen;
}

void ForgetReports() {
    std::ofstream(reportLog, std::ios::trunc);
    std::remove(restartFile.c_str());
}

int RunReportStandIn() {
    ReportRequest request;
    while (read(kReportRequestFd, &request, sizeof request) == sizeof request) {
        if (request.kind != ReportRequest::kShowReport) continue;
        {
            std::ofstream log(std::getenv("FAULT_TEST_REPORT_LOG"), std::ios::app);
            log << request.errorCount << ' ' << request.code << ' ' << request.line << '\n';
        }
        ReportAnswer answer;
        answer.restart = access(std::getenv("FAULT_TEST_RESTART"), F_OK) == 0 ? 1 : 0;
        if (write(kReportAnswerFd, &answer, sizeof answer) != sizeof answer) break;
    }
    return 0;
}

int restarts = 0;
void CountRestart() {
    ++restarts;
}

class FaultTrap : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetReports();
        restarts = 0;
        ArmFaultTrap();
    }
    void TearDown() override { DisarmFaultTrap(); }
};

TEST_F(FaultTrap, NothingTrappedYet) {
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(FaultDescription(), "No Error");
    EXPECT_EQ(FaultLine(), 0);
    EXPECT_TRUE(tk::Guarded([] {}));
    EXPECT_EQ(tk::Guarded(7, [] { return 5; }), 5);
}

TEST_F(FaultTrap, AGuardReturnsItsFailureValueAndTheInnermostOneWins) {
    bool outerFinished = false;
    EXPECT_TRUE(tk::Guarded([&] {
        EXPECT_EQ(tk::Guarded(-1,
                              [] {
                                  sites::ReadNull();
                                  return 1;
                              }),
                  -1);
        outerFinished = true;
    }));
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(ErrorCount(), 1);
}

TEST_F(FaultTrap, SilentModeAbandonsTheUnitCountsAndGoesOn) {
    int32_t count = 0;
    for (const FaultKind& kind : Kinds()) {
        bool finished = false;
        EXPECT_FALSE(tk::Guarded([&] {
            kind.raise();
            finished = true;
        })) << kind.site;
        EXPECT_FALSE(finished) << kind.site;
        EXPECT_EQ(ErrorCount(), ++count) << kind.site;
        EXPECT_EQ(FaultDescription(), DescribeFaultCode(kind.code)) << kind.site;
        ExpectLine(kind, FaultLine());
    }
    EXPECT_EQ(Reports().calls, 0);
}

TEST_F(FaultTrap, ReportModeReportsBeforeAnythingGoesOn) {
    SetFaultReport(CountRestart);
    int32_t count = 0;
    for (const FaultKind& kind : Kinds()) {
        ForgetReports();
        tk::Guarded([&] { kind.raise(); });
        const Seen seen = Reports();
        EXPECT_EQ(seen.calls, 1) << kind.site;
        EXPECT_EQ(seen.count, ++count) << kind.site;
        EXPECT_EQ(seen.code, kind.code) << kind.site;
        ExpectLine(kind, seen.line);
    }
    EXPECT_EQ(restarts, 0);
}

TEST_F(FaultTrap, ARestartAnswerRunsTheRestartAtTheGuard) {
    SetFaultReport(CountRestart);
    std::ofstream(restartFile).put('1');
    EXPECT_FALSE(tk::Guarded(sites::ReadNull));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(Reports().calls, 1);
}

TEST_F(FaultTrap, SilentFaultsBeforeTheReportAreCounted) {
    tk::Guarded(sites::ReadNull);
    tk::Guarded(sites::DivideByZero);
    SetFaultReport(CountRestart);
    tk::Guarded(sites::Ud2);
    const Seen seen = Reports();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.count, 3);
    EXPECT_EQ(seen.code, kCodeIllegalInstruction);
}

TEST_F(FaultTrap, AThousandFaultsInARow) {
    for (int i = 0; i < 1000; ++i)
        tk::Guarded(sites::ReadNull);
    EXPECT_EQ(ErrorCount(), 1000);
    EXPECT_EQ(FaultLine(), static_cast<int32_t>(sites::Marked("null-read")));

    SetFaultReport(CountRestart);
    const std::vector<FaultKind>& kinds = Kinds();
    for (int i = 0; i < 1000; ++i)
        tk::Guarded(kinds[i % kinds.size()].raise);
    const Seen seen = Reports();
    EXPECT_EQ(seen.calls, 1000);
    EXPECT_EQ(seen.code, kinds[999 % kinds.size()].code);
    EXPECT_EQ(ErrorCount(), 2000);
}

uint64_t Flags() {
    uint64_t flags = 0;
    asm volatile("pushfq; popq %0" : "=r"(flags));
    return flags;
}

TEST_F(FaultTrap, TheProgramGoesOnWithoutTheAlignmentCheck) {
    SetFaultReport(CountRestart);
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(tk::Guarded(sites::MisalignedWithAlignmentCheck));
    EXPECT_EQ(Flags() & 0x40000, 0u);
    const Seen seen = Reports();
    EXPECT_EQ(seen.calls, 100);
    EXPECT_EQ(ErrorCount(), 100);
    EXPECT_EQ(FaultDescription(), "UNKNOWN Error");
    EXPECT_EQ(seen.line, static_cast<int32_t>(sites::Marked("misaligned")));
}

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

TEST_F(FaultTrap, AFatalToolkitMessageIsTrappedAsAnAbort) {
    const QtMessageHandler previous = qInstallMessageHandler(QuietMessages);
    SetFaultReport(CountRestart);
    EXPECT_FALSE(tk::Guarded(sites::QtFatal));
    qInstallMessageHandler(previous);
    const Seen seen = Reports();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.code, kCodeSentSignalBase | SIGABRT);
    EXPECT_EQ(seen.line, static_cast<int32_t>(sites::Marked("qfatal")));
}

TEST_F(FaultTrap, AnExceptionCaughtInsideTheUnitIsNoFault) {
    bool caught = false;
    EXPECT_TRUE(tk::Guarded([&] { caught = sites::ThrowAndCatch(); }));
    EXPECT_TRUE(caught);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(FaultTrap, AnExceptionThatLeftAUnitIsNotLeftHandled) {
    for (void (*site)() : {sites::ThrowRuntimeError, sites::LibraryThrowsBadAlloc,
                           +[] { sites::ThrowThroughNoexcept(); }}) {
        EXPECT_FALSE(tk::Guarded(site));
        EXPECT_EQ(FaultDescription(), DescribeFaultCode(kCodeSentSignalBase | SIGABRT));
    }
    EXPECT_EQ(ErrorCount(), 3);
    EXPECT_EQ(FaultLine(), static_cast<int32_t>(sites::Marked("throw")));
    EXPECT_EQ(std::current_exception(), nullptr);
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    // The runtime still throws and catches as before.
    EXPECT_TRUE(sites::ThrowAndCatch());
}

// A thread the program did not start cannot be resumed behind its fault: the report comes,
// then the process ends with exit code 0.
TEST_F(FaultTrap, AFaultOnAnotherThreadIsReportedThenTheProgramEnds) {
    SetFaultReport(CountRestart);
    for (void (*site)() : {sites::ReadNull, +[] { sites::Recurse(0); }}) {
        ForgetReports();
        EXPECT_EXIT(
            {
                std::thread faulting(site);
                faulting.join();
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(Reports().calls, 1);
    }
    // A thread whose stack was used up was caught on a signal stack of its own.
    EXPECT_EQ(Reports().code, kCodeStackOverflow);
}

// A fault signal sent to another thread broke nothing there: reported, and the thread goes on.
TEST_F(FaultTrap, ASignalSentToAnotherThreadIsReportedAndTheThreadGoesOn) {
    SetFaultReport(CountRestart);
    std::atomic<bool> carriedOn{false};
    std::thread other([&] {
        pthread_kill(pthread_self(), SIGSEGV);
        carriedOn = true;
    });
    other.join();
    EXPECT_TRUE(carriedOn);
    EXPECT_EQ(Reports().calls, 1);
    EXPECT_EQ(Reports().code, kCodeSentSignalBase | SIGSEGV);
}

// The trap walks stacks with the unwinder that C++ exceptions use and brings no other: a second
// one would take over the unwinding of every exception in the program.
TEST(FaultTrapArming, ExceptionsKeepTheirOwnUnwinder) {
    Dl_info info;
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "_Unwind_RaiseException"), &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libgcc_s"), std::string::npos) << info.dli_fname;
}

TEST(FaultTrapArming, AfterDisarmingAFaultEndsTheProcessWithExitCodeZero) {
    auto faultAfterDisarming = [](void (*site)()) {
        ArmFaultTrap();
        DisarmFaultTrap();
        tk::Guarded(site);
        std::_Exit(3);
    };
    for (void (*site)() : {sites::ReadNull, sites::Int3, sites::DivideByZero, sites::Abort})
        EXPECT_EXIT(faultAfterDisarming(site), ::testing::ExitedWithCode(0), "");
}

TEST(FaultTrapArming, AFaultOutsideEveryGuardEndsTheProcessWithExitCodeZero) {
    EXPECT_EXIT(
        {
            ArmFaultTrap();
            sites::ReadNull();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == kReportProcessArgument) return RunReportStandIn();
    ServeReportsFromThisExecutable();
    // The stand-in is started with the environment of the first arming.
    // A death test's child writes to its parent's files.
    const std::string files = ::testing::TempDir() + "fault_trap_test." + std::to_string(getpid());
    setenv("FAULT_TEST_REPORT_LOG", (files + ".reports").c_str(), 0);
    setenv("FAULT_TEST_RESTART", (files + ".restart").c_str(), 0);
    reportLog = std::getenv("FAULT_TEST_REPORT_LOG");
    restartFile = std::getenv("FAULT_TEST_RESTART");
    ::testing::InitGoogleTest(&argc, argv);
    // A bounded stack, so that the overflow test uses up megabytes, not the machine.
    rlimit stack;
    getrlimit(RLIMIT_STACK, &stack);
    if (stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur > (64u << 20)) {
        stack.rlim_cur = 8u << 20;
        setrlimit(RLIMIT_STACK, &stack);
    }
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    sites::Prepare();
    return RUN_ALL_TESTS();
}
