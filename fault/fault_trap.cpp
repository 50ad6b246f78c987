// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/fault_trap.h"

#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cxxabi.h>
#include <csignal>
#include <ctime>
#include <exception>

#include "fault/allocator_check.h"
#include "fault/divisor.h"
#include "fault/fault_codes.h"
#include "fault/privileged_instruction.h"
#include "fault/report_channel.h"
#include "fault/return_addresses.h"
#include "fault/source_lines.h"
#include "fault/thread_stacks.h"
#include "fault/trap_state.h"
#include "tk/guard.h"
#include "tk/shell.h"

namespace trap {
State state;
thread_local ThreadFacts thisThread;
}  // namespace trap

namespace {

using trap::state;
using trap::thisThread;

// SIGABRT: abort() from a library (an assertion, a fatal toolkit message, heap corruption) and
// an exception that reached a guard (std::terminate).
constexpr int kTrappedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

std::terminate_handler previousTerminate = nullptr;

constexpr greg_t kAlignmentCheckFlag = 0x40000;

// One thread's fault at a time: the others wait until it is done (or has ended the process).
void TakeTurn() {
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t expected = 0;
    while (!state.handling.compare_exchange_weak(expected, self)) {
        expected = 0;
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

void GiveTurn() {
    state.handling.store(0);
}

FaultFacts FactsOf(int signal, const siginfo_t* info, const ucontext_t* context) {
    FaultFacts facts;
    facts.signal = signal;
    facts.signalCode = info->si_code;
    facts.address = reinterpret_cast<uint64_t>(info->si_addr);
    const mcontext_t& machine = context->uc_mcontext;
    facts.stackPointer = static_cast<uint64_t>(machine.gregs[REG_RSP]);
    facts.trapNumber = static_cast<uint64_t>(machine.gregs[REG_TRAPNO]);
    if (machine.fpregs != nullptr) {
        facts.x87Status = machine.fpregs->swd;
        facts.x87Control = machine.fpregs->cwd;
        facts.simdControl = machine.fpregs->mxcsr;
    }
    facts.stackLimit = thisThread.stackLowest;
    return facts;
}

uint32_t CodeOf(int signal, const siginfo_t* info, const ucontext_t* context) {
    FaultFacts facts = FactsOf(signal, info, context);
    const greg_t* registers = context->uc_mcontext.gregs;
    if (signal == SIGSEGV && info->si_code == SI_KERNEL)
        facts.privilegedInstruction =
            IsPrivilegedInstructionAt(static_cast<uint64_t>(registers[REG_RIP]));
    if (signal == SIGFPE && info->si_code == FPE_INTDIV) {
        const auto divisor = DivisorOfFaultingInstruction(registers);
        facts.divisorNonZero = divisor.has_value() && *divisor != 0;
    }
    return FaultCodeFor(facts);
}

// Count, code and line: the stack is walked once, here. A fault inside the walk keeps what
// was found before it.
void RecordFault(int signal, siginfo_t* info, void* context, bool sent) {
    auto* machine = static_cast<ucontext_t*>(context);
    state.errorCount.fetch_add(1, std::memory_order_relaxed);
    state.lastCode = CodeOf(signal, info, machine);
    uint64_t frames[trap::kMaxFrames];
    volatile int count = 0;
    thisThread.inHandler = 1;
    if (sigsetjmp(thisThread.handlerEscape, 0) == 0) {
        // A call to an address holding no code (null, data) faults on fetching the instruction.
        const bool instructionFetch =
            !sent && signal == SIGSEGV &&
            reinterpret_cast<uint64_t>(info->si_addr) ==
                static_cast<uint64_t>(machine->uc_mcontext.gregs[REG_RIP]);
        CaptureFaultAddresses(machine, instructionFetch, thisThread.stackTop, frames,
                              trap::kMaxFrames, &count);
    }
    thisThread.inHandler = 0;
    // int3 and the trace trap report the address behind the instruction that ran.
    state.lineSnapshot = StatementNumberOfFrames(frames, count, signal != SIGTRAP);
}

[[gnu::used]] void OnFault(int signal, siginfo_t* info, void* context) asm("TarvistoOnFault");
void OnFault(int signal, siginfo_t* info, void* context) {
    // Whatever way the program goes on, it goes on without the alignment check.
    auto* machine = static_cast<ucontext_t*>(context);
    machine->uc_mcontext.gregs[REG_EFL] &= ~kAlignmentCheckFlag;
    const int mode = state.mode.load();
    const bool own = syscall(SYS_gettid) == state.mainThread;
    if (mode == trap::kOff || mode == trap::kEnding || (own && CheckingAllocator()))
        trap::EndAfterFault();
    if (thisThread.inHandler) siglongjmp(thisThread.handlerEscape, 1);
    // kill, tgkill, sigqueue: nothing was broken where the signal arrived.
    const bool sent = info->si_code <= 0 && signal != SIGABRT;
    TakeTurn();
    RecordFault(signal, info, context, sent);
    tk::GuardFrame* const guard = own ? tk::innermostGuard : nullptr;
    // The report runs at the guard (AfterFault), outside the handler; the turn goes with it.
    if (guard != nullptr) siglongjmp(guard->landing, 1);
    // No guard on this thread: a toolkit or helper thread, which cannot be resumed behind a
    // fault of its own; a sent signal goes on where it arrived.
    const bool restart = state.mode.load() == trap::kReport && AskReportProcess();
    if (!sent || restart) {
        state.restartWhenEnded = restart;
        trap::EndAfterFault();
    }
    GiveTurn();
}

}  // namespace

// The handler's first instructions. Code that set the alignment-check flag leaves it set in
// the handler, where the C library and the unwinder would fault on every unaligned access:
// it is cleared before anything touches memory (the flags' push goes to an aligned slot).
extern "C" [[gnu::visibility("hidden")]] void TarvistoTrapEntry(int, siginfo_t*, void*);
asm(R"(
    .text
    .p2align 4
    .globl TarvistoTrapEntry
    .hidden TarvistoTrapEntry
    .type TarvistoTrapEntry, @function
TarvistoTrapEntry:
    .cfi_startproc
    pushfq
    .cfi_adjust_cfa_offset 8
    andl $~0x40000, (%rsp)
    popfq
    .cfi_adjust_cfa_offset -8
    jmp TarvistoOnFault
    .cfi_endproc
    .size TarvistoTrapEntry, .-TarvistoTrapEntry
)");

namespace {

// At a guard a fault came back to, on the program's thread: the report, then the check that
// the program can go on, then the restart when the user asked for one.
void AfterFault() {
    const bool restart = state.mode.load() == trap::kReport && AskReportProcess();
    state.restartWhenEnded = restart;
    GiveTurn();
    EnsureAllocatorUsable();
    state.restartWhenEnded = false;
    // std::terminate had begun handling an exception, which the jump left open: end it, so
    // that the exception is freed and is no longer the current one.
    if (state.terminatedInCatch) {
        state.terminatedInCatch = false;
        __cxxabiv1::__cxa_end_catch();
    }
    if (restart && state.restart != nullptr) state.restart();
}

// An exception reached a guard: it ends here as a fault, with its thrower's frames still on
// the stack for the line.
[[noreturn]] void AbortOnTerminate() {
    state.terminatedInCatch = std::current_exception() != nullptr;
    std::abort();
}

void WarmUpHandler() {
    WarmUpUnwinder();
    const uint8_t nop = 0x90;
    IsPrivilegedInstruction(&nop, 1);
    const greg_t registers[NGREG] = {};
    DivisorOf(&nop, 1, registers, 0);
    FaultCodeFor(FaultFacts{});
    (void)syscall(SYS_gettid);
}

}  // namespace

void trap::EndAfterFault() {
    if (state.restartWhenEnded) RestartWhenEnded();
    _exit(0);
}

void ArmFaultTrap() {
    state.errorCount.store(0, std::memory_order_relaxed);
    state.lastCode = 0;
    state.lineSnapshot = 0;
    state.restart = nullptr;
    // The handler stays installed from the first arming on: after disarming it ends the
    // process on a fault.
    if (state.mode.load() == trap::kOff) {
        state.mainThread = static_cast<pid_t>(syscall(SYS_gettid));
        WarmUpHandler();
        GiveThisThreadASignalStack();
        StartReportProcess();
        StartAllocatorWatch();
        tk::WatchForegroundWindow();
        struct sigaction action = {};
        action.sa_sigaction = TarvistoTrapEntry;
        // SA_NODEFER: the handler leaves by a jump that keeps the signal mask as it is.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (const int signal : kTrappedSignals)
            sigaction(signal, &action, nullptr);
    }
    previousTerminate = std::set_terminate(AbortOnTerminate);
    tk::afterFault = &AfterFault;
    state.mode = trap::kSilent;
}

void SetFaultReport(RestartProcedure restart) {
    if (state.mode.load() != trap::kSilent) return;
    state.restart = restart;
    state.mode = trap::kReport;
}

void DisarmFaultTrap() {
    const int mode = state.mode.load();
    if (mode == trap::kOff || mode == trap::kEnding) return;
    // Another thread's fault is being reported: it ends the process once answered.
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    for (pid_t other = state.handling.load(); other != 0 && other != self;
         other = state.handling.load()) {
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    state.mode = trap::kEnding;
    tk::afterFault = nullptr;
    std::set_terminate(previousTerminate);
}

int32_t ErrorCount() {
    return state.errorCount.load(std::memory_order_relaxed);
}

std::string_view FaultDescription() {
    return DescribeFaultCode(state.lastCode);
}

int32_t FaultLine() {
    return static_cast<int32_t>(state.lineSnapshot & 0xFFFFFF);
}

void AdoptFault(int32_t errorCount, uint32_t code, int32_t line) {
    state.errorCount.store(errorCount, std::memory_order_relaxed);
    state.lastCode = code;
    state.lineSnapshot = static_cast<uint32_t>(line) & 0xFFFFFF;
}
