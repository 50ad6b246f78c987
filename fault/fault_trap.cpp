// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/fault_trap.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <csignal>
#include <exception>

#include "fault/divisor.h"
#include "fault/fault_codes.h"
#include "fault/guard.h"
#include "fault/privileged_instruction.h"
#include "fault/return_addresses.h"
#include "fault/safe_calls.h"
#include "fault/source_lines.h"
#include "fault/trap_state.h"
#include "tk/guard.h"

namespace trap {
State state;
}

namespace {

using trap::state;

// SIGABRT: abort() from a library (an assertion, a fatal toolkit message) and an exception
// that left a unit (see fault/guard.cpp).
constexpr int kTrappedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kSignalCount = sizeof kTrappedSignals / sizeof kTrappedSignals[0];

struct sigaction previousActions[kSignalCount];
stack_t previousSignalStack;
std::terminate_handler previousTerminate = nullptr;

constexpr greg_t kAlignmentCheckFlag = 0x40000;

// The handler runs here, so that a stack overflow can be caught on the stack it used up.
constexpr size_t kSignalStackSize = 256 * 1024;
alignas(64) unsigned char signalStack[kSignalStackSize];

const struct sigaction& PreviousAction(int signal) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kTrappedSignals[i] == signal) return previousActions[i];
    return previousActions[0];
}

// No safe point to go back to: the fault gets the treatment that was in force before arming.
void PassOn(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = PreviousAction(signal);
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    sigaction(signal, &previous, nullptr);
    // A fault repeats when the handler returns; a trap or a sent signal does not.
    if (signal == SIGTRAP || info->si_code <= 0) raise(signal);
}

// A thread the program did not start has no safe point to go back to. Ending just that thread
// keeps the program running and lets a join of it return; what it held stays as it is.
[[noreturn]] void EndForeignThread() {
    state.errorCount.fetch_add(1, std::memory_order_relaxed);
    for (;;)
        syscall(SYS_exit, 0);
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
    facts.stackLimit = state.stackLimit;
    return facts;
}

[[gnu::used]] void OnFault(int signal, siginfo_t* info, void* context) asm("TarvistoOnFault");
void OnFault(int signal, siginfo_t* info, void* context) {
    // Whatever way the program goes on, it goes on without the alignment check.
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~kAlignmentCheckFlag;
    if (state.mode == trap::kOff) return PassOn(signal, info, context);
    if (gettid() != state.mainThread) EndForeignThread();
    trap::GuardFrame* const guard = state.innermost;
    if (guard == nullptr) return PassOn(signal, info, context);
    // A fault in the trap's own work below: go back with what was found so far.
    if (state.inHandler) {
        state.inHandler = 0;
        siglongjmp(guard->landing, 1);
    }
    state.inHandler = 1;
    state.errorCount.fetch_add(1, std::memory_order_relaxed);
    state.frameCount = 0;
    // int3 and the trace trap report the address behind the instruction that ran.
    state.firstFrameIsFaultAddress = signal != SIGTRAP;
    const auto* machine = static_cast<const ucontext_t*>(context);
    FaultFacts facts = FactsOf(signal, info, machine);
    state.lastCode = FaultCodeFor(facts);
    if (signal == SIGSEGV && info->si_code == SI_KERNEL) {
        facts.privilegedInstruction =
            IsPrivilegedInstructionAt(static_cast<uint64_t>(machine->uc_mcontext.gregs[REG_RIP]));
        state.lastCode = FaultCodeFor(facts);
    }
    if (signal == SIGFPE && info->si_code == FPE_INTDIV) {
        const auto divisor = DivisorOfFaultingInstruction(machine->uc_mcontext.gregs);
        facts.divisorNonZero = divisor.has_value() && *divisor != 0;
        state.lastCode = FaultCodeFor(facts);
    }
    // A call to an address holding no code (null, data) faults on fetching the instruction.
    const bool instructionFetch =
        signal == SIGSEGV &&
        facts.address == static_cast<uint64_t>(machine->uc_mcontext.gregs[REG_RIP]);
    CaptureFaultAddresses(context, instructionFetch, state.frames, trap::kMaxFrames,
                          &state.frameCount);
    const bool resumed = ResumeAtSafeCall(context, reinterpret_cast<uint64_t>(guard));
    state.inHandler = 0;
    if (resumed) return;
    siglongjmp(guard->landing, 1);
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

void WarmUpHandler() {
    WarmUpUnwinder();
    const uint8_t nop = 0x90;
    IsPrivilegedInstruction(&nop, 1);
    const greg_t registers[NGREG] = {};
    DivisorOf(&nop, 1, registers, 0);
    FaultCodeFor(FaultFacts{});
    (void)gettid();
}

}  // namespace

void ArmFaultTrap() {
    state.errorCount.store(0, std::memory_order_relaxed);
    state.lastCode = 0;
    state.lineSnapshot = 0;
    state.report = nullptr;
    state.reportDepth = 0;
    // Arming happens outside every guard.
    state.innermost = nullptr;
    state.inHandler = 0;
    if (state.mode != trap::kOff) {
        state.mode = trap::kSilent;
        return;
    }
    state.mainThread = gettid();
    state.stackLimit = StackOfThisThread().lowest;
    WarmUpHandler();

    stack_t stack = {};
    stack.ss_sp = signalStack;
    stack.ss_size = kSignalStackSize;
    sigaltstack(&stack, &previousSignalStack);

    struct sigaction action = {};
    action.sa_sigaction = TarvistoTrapEntry;
    // SA_NODEFER: the handler leaves by a jump, so the signal must not stay blocked.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kTrappedSignals[i], &action, &previousActions[i]);
    previousTerminate = std::set_terminate(trap::AbortOnTerminate);
    tk::SetGuardRunner(&RunGuarded);
    PrepareSafeCalls();
    state.mode = trap::kSilent;
}

void SetFaultReport(FaultReportProcedure report) {
    if (state.mode == trap::kOff) return;
    state.report = report;
    state.mode = trap::kReport;
}

void DisarmFaultTrap() {
    if (state.mode == trap::kOff) return;
    state.mode = trap::kOff;
    tk::SetGuardRunner(nullptr);
    ForgetSafeCalls();
    std::set_terminate(previousTerminate);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kTrappedSignals[i], &previousActions[i], nullptr);
    sigaltstack(&previousSignalStack, nullptr);
}

int32_t ErrorCount() {
    return state.errorCount.load(std::memory_order_relaxed);
}

uint32_t LastFaultCode() {
    return state.lastCode;
}

std::string_view FaultDescription() {
    return DescribeFaultCode(state.lastCode);
}

int32_t FaultLine() {
    return static_cast<int32_t>(state.lineSnapshot & 0xFFFFFF);
}

uint32_t CurrentLine() {
    uint64_t addresses[trap::kMaxFrames];
    const int count = CaptureCallerAddresses(addresses, trap::kMaxFrames, 0);
    return StatementNumberOfFrames(addresses, count, false);
}
