// SPDX-License-Identifier: GPL-3.0-or-later
// The real trap armed in this process: every fault kind this platform raises, silent and
// reported, with count, code, description and line; long runs, nesting, other threads, and the
// treatment after disarming.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "fault/fault_codes.h"
#include "fault/fault_trap.h"
#include "fault/guard.h"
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

// What a report procedure saw when the trap called it.
struct Seen {
    int calls = 0;
    int32_t count = 0;
    uint32_t code = 0;
    std::string description;
    int32_t line = 0;
    bool onSignalStack = false;
};
Seen seen;

void Record() {
    ++seen.calls;
    seen.count = ErrorCount();
    seen.code = LastFaultCode();
    seen.description = std::string(FaultDescription());
    seen.line = FaultLine();
    stack_t stack;
    sigaltstack(nullptr, &stack);
    seen.onSignalStack = (stack.ss_flags & SS_ONSTACK) != 0;
}

int32_t RecordingReport() {
    Record();
    return 0;
}

class FaultTrap : public ::testing::Test {
  protected:
    void SetUp() override {
        seen = {};
        ArmFaultTrap();
    }
    void TearDown() override { DisarmFaultTrap(); }
};

TEST_F(FaultTrap, NothingTrappedYet) {
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(LastFaultCode(), 0u);
    EXPECT_EQ(FaultDescription(), "No Error");
    EXPECT_EQ(FaultLine(), 0);
    EXPECT_TRUE(RunGuarded([] {}));
}

TEST_F(FaultTrap, SilentModeAbandonsTheUnitCountsAndGoesOn) {
    int32_t count = 0;
    for (const FaultKind& kind : Kinds()) {
        bool finished = false;
        EXPECT_FALSE(RunGuarded([&] {
            kind.raise();
            finished = true;
        })) << kind.site;
        EXPECT_FALSE(finished) << kind.site;
        EXPECT_EQ(ErrorCount(), ++count) << kind.site;
        EXPECT_EQ(LastFaultCode(), kind.code) << kind.site;
        EXPECT_EQ(FaultDescription(), DescribeFaultCode(kind.code)) << kind.site;
        ExpectLine(kind, FaultLine());
    }
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(FaultTrap, ReportModeRunsTheReportAtTheGuardBeforeAnythingGoesOn) {
    SetFaultReport(RecordingReport);
    int32_t count = 0;
    for (const FaultKind& kind : Kinds()) {
        seen = {};
        int reportsBeforeReturn = -1;
        RunGuarded([&] {
            kind.raise();
            reportsBeforeReturn = -2;  // never reached
        });
        reportsBeforeReturn = seen.calls;
        EXPECT_EQ(reportsBeforeReturn, 1) << kind.site;
        EXPECT_EQ(seen.count, ++count) << kind.site;
        EXPECT_EQ(seen.code, kind.code) << kind.site;
        EXPECT_EQ(seen.description, DescribeFaultCode(kind.code)) << kind.site;
        EXPECT_FALSE(seen.onSignalStack) << kind.site;
        ExpectLine(kind, seen.line);
    }
}

TEST_F(FaultTrap, SilentFaultsBeforeTheReportAreCounted) {
    RunGuarded(sites::ReadNull);
    RunGuarded(sites::DivideByZero);
    SetFaultReport(RecordingReport);
    RunGuarded(sites::Ud2);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.count, 3);
    EXPECT_EQ(seen.description, DescribeFaultCode(kCodeIllegalInstruction));
}

TEST_F(FaultTrap, AThousandFaultsInARow) {
    for (int i = 0; i < 1000; ++i)
        RunGuarded(sites::ReadNull);
    EXPECT_EQ(ErrorCount(), 1000);
    EXPECT_EQ(FaultLine(), static_cast<int32_t>(sites::Marked("null-read")));

    SetFaultReport(RecordingReport);
    const std::vector<FaultKind>& kinds = Kinds();
    for (int i = 0; i < 1000; ++i) {
        const FaultKind& kind = kinds[i % kinds.size()];
        RunGuarded(kind.raise);
        ASSERT_EQ(seen.calls, i + 1) << kind.site;
        ASSERT_EQ(seen.code, kind.code) << kind.site;
    }
    EXPECT_EQ(ErrorCount(), 2000);
}

uint64_t Flags() {
    uint64_t flags = 0;
    asm volatile("pushfq; popq %0" : "=r"(flags));
    return flags;
}

TEST_F(FaultTrap, TheProgramGoesOnWithoutTheAlignmentCheck) {
    SetFaultReport(RecordingReport);
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(RunGuarded(sites::MisalignedWithAlignmentCheck));
    EXPECT_EQ(Flags() & 0x40000, 0u);
    EXPECT_EQ(seen.calls, 100);
    EXPECT_EQ(ErrorCount(), 100);
    EXPECT_EQ(seen.description, "UNKNOWN Error");
    EXPECT_EQ(seen.line, static_cast<int32_t>(sites::Marked("misaligned")));
}

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

TEST_F(FaultTrap, AFatalToolkitMessageIsTrappedAsAnAbort) {
    const QtMessageHandler previous = qInstallMessageHandler(QuietMessages);
    SetFaultReport(RecordingReport);
    EXPECT_FALSE(RunGuarded(sites::QtFatal));
    qInstallMessageHandler(previous);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.code, kCodeSentSignalBase | SIGABRT);
    EXPECT_EQ(seen.description, "UNKNOWN Error");
    EXPECT_EQ(seen.line, static_cast<int32_t>(sites::Marked("qfatal")));
}

TEST_F(FaultTrap, AnExceptionCaughtInsideTheUnitIsNoFault) {
    bool caught = false;
    EXPECT_TRUE(RunGuarded([&] { caught = sites::ThrowAndCatch(); }));
    EXPECT_TRUE(caught);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(FaultTrap, AnExceptionThatLeftAUnitIsNotLeftHandled) {
    for (void (*site)() : {sites::ThrowRuntimeError, sites::LibraryThrowsBadAlloc,
                           +[] { sites::ThrowThroughNoexcept(); }}) {
        EXPECT_FALSE(RunGuarded(site));
        EXPECT_EQ(LastFaultCode(), kCodeSentSignalBase | SIGABRT);
    }
    EXPECT_EQ(ErrorCount(), 3);
    EXPECT_EQ(FaultLine(), static_cast<int32_t>(sites::Marked("throw")));
    EXPECT_EQ(std::current_exception(), nullptr);
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    // The runtime still throws and catches as before.
    EXPECT_TRUE(sites::ThrowAndCatch());
}

TEST_F(FaultTrap, CurrentLineNamesTheCallingStatement) {
    const uint32_t here = sites::CurrentLineHere();
    EXPECT_EQ(here, sites::Marked("current-line"));
    EXPECT_NE(here, 0u);
}

// A report whose second step faults once: the step is abandoned, one nested report runs, and
// the first report goes on with the values of the nested fault.
int32_t ReportFaultingInAStep() {
    Record();
    const int call = seen.calls;
    RunGuarded([] {
        if (seen.calls == 1) sites::WriteNull();
    });
    if (call == 1) Record();
    return 0;
}

TEST_F(FaultTrap, AFaultInsideTheReportStartsOneNestedReport) {
    SetFaultReport(ReportFaultingInAStep);
    RunGuarded(sites::ReadNull);
    // Calls: the report, the nested one, and the first report's record after its step.
    EXPECT_EQ(seen.calls, 3);
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(seen.line, static_cast<int32_t>(sites::Marked("null-write")));
    EXPECT_EQ(ErrorCount(), 2);
}

int reportsStarted = 0;
// Faults in every run, outside any step of its own.
int32_t ReportThatAlwaysFaults() {
    ++reportsStarted;
    sites::ReadNull();
    return 0;
}

TEST_F(FaultTrap, AFaultRecurringInsideTheNestedReportIsCountedNotReported) {
    reportsStarted = 0;
    SetFaultReport(ReportThatAlwaysFaults);
    EXPECT_FALSE(RunGuarded(sites::Ud2));
    EXPECT_EQ(reportsStarted, 2);
    EXPECT_EQ(ErrorCount(), 3);
    // The next fault is reported again.
    RunGuarded(sites::Ud2);
    EXPECT_EQ(reportsStarted, 4);
    EXPECT_EQ(ErrorCount(), 6);
}

TEST_F(FaultTrap, AFaultOnAnotherThreadEndsOnlyThatThread) {
    SetFaultReport(RecordingReport);
    std::atomic<bool> carriedOn{false};
    std::thread faulting([&] {
        sites::ReadNull();
        carriedOn = true;
    });
    faulting.join();
    EXPECT_FALSE(carriedOn);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(seen.calls, 0);

    // The program's thread traps and reports as before, and threads still start and end.
    RunGuarded(sites::DivideByZero);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(seen.code, kCodeIntegerDivideByZero);
    std::thread healthy([&] { carriedOn = true; });
    healthy.join();
    EXPECT_TRUE(carriedOn);
}

TEST_F(FaultTrap, TheLayersLoopsRunUnderTheGuardWhileArmed) {
    EXPECT_FALSE(tk::RunUnderGuard([](void*) { sites::ReadNull(); }, nullptr));
    EXPECT_EQ(ErrorCount(), 1);
    DisarmFaultTrap();
    EXPECT_EQ(tk::GuardRunnerSlot(), nullptr);
    ArmFaultTrap();
}

void PreviousHandler(int, siginfo_t*, void*) {}

// The trap walks stacks with the unwinder that C++ exceptions use and brings no other: a second
// one would take over the unwinding of every exception in the program.
TEST(FaultTrapArming, ExceptionsKeepTheirOwnUnwinder) {
    Dl_info info;
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "_Unwind_RaiseException"), &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libgcc_s"), std::string::npos) << info.dli_fname;
}

TEST(FaultTrapArming, DisarmingPutsBackExactlyThePreviousActions) {
    struct sigaction mine = {};
    mine.sa_sigaction = PreviousHandler;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&mine.sa_mask);
    sigaddset(&mine.sa_mask, SIGUSR1);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction savedFpe, savedTrap;
    sigaction(SIGFPE, &mine, &savedFpe);
    sigaction(SIGTRAP, &ignore, &savedTrap);
    stack_t stackBefore;
    sigaltstack(nullptr, &stackBefore);
    const std::terminate_handler terminateBefore = std::get_terminate();

    ArmFaultTrap();
    EXPECT_NE(std::get_terminate(), terminateBefore);
    struct sigaction armed;
    sigaction(SIGFPE, nullptr, &armed);
    EXPECT_NE(armed.sa_sigaction, PreviousHandler);
    EXPECT_NE(armed.sa_flags & SA_ONSTACK, 0);
    EXPECT_NE(armed.sa_flags & SA_NODEFER, 0);
    DisarmFaultTrap();

    struct sigaction fpe, trap;
    sigaction(SIGFPE, nullptr, &fpe);
    sigaction(SIGTRAP, nullptr, &trap);
    EXPECT_EQ(fpe.sa_sigaction, PreviousHandler);
    constexpr int kRestorer = 0x04000000;  // set by the C library for its return trampoline
    EXPECT_EQ(fpe.sa_flags & ~kRestorer, SA_SIGINFO | SA_RESTART);
    EXPECT_TRUE(sigismember(&fpe.sa_mask, SIGUSR1));
    EXPECT_EQ(trap.sa_handler, SIG_IGN);
    stack_t stackAfter;
    sigaltstack(nullptr, &stackAfter);
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
    EXPECT_EQ(stackAfter.ss_flags, stackBefore.ss_flags);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
    sigaction(SIGFPE, &savedFpe, nullptr);
    sigaction(SIGTRAP, &savedTrap, nullptr);
}

TEST(FaultTrapArming, AfterDisarmingAFaultGetsTheDefaultTreatment) {
    auto faultAfterDisarming = [](void (*site)()) {
        ArmFaultTrap();
        DisarmFaultTrap();
        RunGuarded(site);
        std::_Exit(0);
    };
    EXPECT_EXIT(faultAfterDisarming(sites::ReadNull), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(faultAfterDisarming(sites::Int3), ::testing::KilledBySignal(SIGTRAP), "");
    EXPECT_EXIT(faultAfterDisarming(sites::DivideByZero), ::testing::KilledBySignal(SIGFPE), "");
    EXPECT_EXIT(faultAfterDisarming(sites::Abort), ::testing::KilledBySignal(SIGABRT), "");
}

TEST(FaultTrapArming, AFaultOutsideEveryGuardGetsTheTreatmentInForceBeforeArming) {
    EXPECT_EXIT(
        {
            ArmFaultTrap();
            sites::ReadNull();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

}  // namespace

int main(int argc, char** argv) {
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
