// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/safe_calls.h"

#include <link.h>
#include <ucontext.h>
#include <unwind.h>

#include <algorithm>
#include <cstring>

#include "fault/call_sites.h"
#include "fault/trap_state.h"
#include "tk/guard.h"

namespace {

constexpr int kMaxCalls = 256;
tk::SafeCall calls[kMaxCalls];
int callCount = 0;

// The executable's mapped range: call targets and stub slots are read only inside it.
uint64_t ownLow = 0;
uint64_t ownHigh = 0;

// The call being abandoned, for the return path below.
struct Returning {
    uint64_t result[2];
    bool reportLater;
};
Returning returning;
bool reportPending = false;

struct ResultRegisters {
    uint64_t rax;
    uint64_t rdx;
};

const tk::SafeCall* FindCall(uint64_t function) {
    const tk::SafeCall* end = calls + callCount;
    const auto* hit = std::lower_bound(static_cast<const tk::SafeCall*>(calls), end, function,
                                       [](const tk::SafeCall& c, uint64_t f) {
                                           return reinterpret_cast<uint64_t>(c.function) < f;
                                       });
    return hit != end && reinterpret_cast<uint64_t>(hit->function) == function ? hit : nullptr;
}

bool InOwnModule(uint64_t address, uint64_t size) {
    return address >= ownLow && address + size <= ownHigh && address + size > address;
}

uint64_t ReadSlot(uint64_t slot) {
    if (!InOwnModule(slot, 8)) return 0;
    uint64_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(slot), sizeof value);
    return value;
}

// The safe call that the call instruction in front of `returnAddress` made, or null. Safe calls
// are made by the program and the layer, both inside the executable.
const tk::SafeCall* SafeCallBefore(uint64_t returnAddress) {
    if (!InOwnModule(returnAddress - 6, 6)) return nullptr;
    uint8_t before[6];
    std::memcpy(before, reinterpret_cast<const void*>(returnAddress - 6), sizeof before);
    const CallSite site = DecodeCall(before, returnAddress);
    if (site.kind == CallSite::kThroughSlot) return FindCall(ReadSlot(site.address));
    if (site.kind != CallSite::kDirect) return nullptr;
    if (const tk::SafeCall* call = FindCall(site.address)) return call;
    // A library function is reached through the linker's stub.
    uint8_t code[11];
    if (!InOwnModule(site.address, sizeof code)) return nullptr;
    std::memcpy(code, reinterpret_cast<const void*>(site.address), sizeof code);
    const uint64_t slot = StubSlot(code, site.address);
    return slot != 0 ? FindCall(ReadSlot(slot)) : nullptr;
}

struct Search {
    uint64_t interrupted;  // the faulting frame's address; 0 once it was met
    uint64_t guardFrame;
    uint64_t stackPointer = 0;  // the caller's, as the call's return leaves it
    const tk::SafeCall* found = nullptr;
    uint64_t returnAddress = 0;
    uint64_t registers[16] = {};
};

constexpr int kCalleeSaved[] = {3, 6, 12, 13, 14, 15};  // rbx rbp r12-r15 (DWARF numbers)

_Unwind_Reason_Code Visit(_Unwind_Context* context, void* argument) {
    Search& search = *static_cast<Search*>(argument);
    int beforeInstruction = 0;
    const uint64_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (search.interrupted != 0) {
        // The handler's own frames and the signal trampoline come first.
        if (beforeInstruction == 0 || address != search.interrupted) return _URC_NO_REASON;
        search.interrupted = 0;
        return _URC_NO_REASON;
    }
    // libgcc hands over each frame with the canonical frame address of the one it called: the
    // frame's stack pointer. From the guard's frame on, the stack is the guard caller's.
    const uint64_t stackPointer = _Unwind_GetCFA(context);
    if (stackPointer > search.guardFrame) return _URC_END_OF_STACK;
    if (const tk::SafeCall* call = SafeCallBefore(address)) {
        search.found = call;
        search.returnAddress = address;
        search.stackPointer = stackPointer;
        for (int r : kCalleeSaved)
            search.registers[r] = _Unwind_GetGR(context, r);
        return _URC_END_OF_STACK;
    }
    return _URC_NO_REASON;
}

int CollectOwnRange(dl_phdr_info* info, size_t, void*) {
    const auto self = reinterpret_cast<uint64_t>(&PrepareSafeCalls);
    uint64_t low = UINT64_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        low = std::min<uint64_t>(low, info->dlpi_addr + segment.p_vaddr);
        high = std::max<uint64_t>(high, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
    }
    if (self < low || self >= high) return 0;
    ownLow = low;
    ownHigh = high;
    return 1;
}

void RunPendingReport() {
    if (!reportPending) return;
    reportPending = false;
    trap::AfterFault();
}

}  // namespace

// Runs the report (or leaves it for later) and returns the abandoned call's failure result.
extern "C" ResultRegisters TrapSafeCallAbandoned() {
    const Returning abandoned = returning;
    if (abandoned.reportLater)
        reportPending = true;
    else
        trap::AfterFault();
    return {abandoned.result[0], abandoned.result[1]};
}

// Entered in place of a return from the abandoned call, with its return address on top of the
// stack. It aligns the stack afresh: a call to a function the compiler could see may skip that.
extern "C" void TrapReturnFromSafeCall();
asm(R"(
    .pushsection .text
    .p2align 4
    .type TrapReturnFromSafeCall, @function
TrapReturnFromSafeCall:
    .cfi_startproc
    push %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    mov %rsp, %rbp
    .cfi_def_cfa_register %rbp
    and $-16, %rsp
    call TrapSafeCallAbandoned@PLT
    mov %rbp, %rsp
    pop %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size TrapReturnFromSafeCall, .-TrapReturnFromSafeCall
    .popsection
)");

void PrepareSafeCalls() {
    callCount = 0;
    if (&tk::SafeCalls != nullptr) {
        const tk::SafeCallTable table = tk::SafeCalls();
        callCount = std::min(table.count, kMaxCalls);
        std::copy(table.calls, table.calls + callCount, calls);
        std::sort(calls, calls + callCount, [](const tk::SafeCall& a, const tk::SafeCall& b) {
            return reinterpret_cast<uint64_t>(a.function) < reinterpret_cast<uint64_t>(b.function);
        });
    }
    dl_iterate_phdr(CollectOwnRange, nullptr);
    reportPending = false;
    tk::PendingFaultWorkSlot() = &RunPendingReport;
}

void ForgetSafeCalls() {
    callCount = 0;
    reportPending = false;
    tk::PendingFaultWorkSlot() = nullptr;
}

bool ResumeAtSafeCall(void* signalContext, uint64_t guardFrame) {
    if (callCount == 0) return false;
    auto* machine = static_cast<ucontext_t*>(signalContext);
    greg_t* registers = machine->uc_mcontext.gregs;
    Search search;
    search.interrupted = static_cast<uint64_t>(registers[REG_RIP]);
    search.guardFrame = guardFrame;
    _Unwind_Backtrace(Visit, &search);
    if (search.found == nullptr) return false;
    // The return address lies just below: the return is taken from there.
    const uint64_t top = search.stackPointer - 8;
    if (*reinterpret_cast<const uint64_t*>(top) != search.returnAddress) return false;

    returning = {{search.found->result[0], search.found->result[1]}, search.found->reportLater};
    registers[REG_RSP] = static_cast<greg_t>(top);
    registers[REG_RIP] = reinterpret_cast<greg_t>(&TrapReturnFromSafeCall);
    registers[REG_RBX] = static_cast<greg_t>(search.registers[3]);
    registers[REG_RBP] = static_cast<greg_t>(search.registers[6]);
    registers[REG_R12] = static_cast<greg_t>(search.registers[12]);
    registers[REG_R13] = static_cast<greg_t>(search.registers[13]);
    registers[REG_R14] = static_cast<greg_t>(search.registers[14]);
    registers[REG_R15] = static_cast<greg_t>(search.registers[15]);
    // A function is entered with the direction, trap and alignment-check flags clear.
    registers[REG_EFL] &= ~static_cast<greg_t>(0x400 | 0x100 | 0x40000);
    if (machine->uc_mcontext.fpregs != nullptr) {
        // An empty x87 stack without pending exceptions, and no sticky SSE flags.
        machine->uc_mcontext.fpregs->swd = 0;
        machine->uc_mcontext.fpregs->ftw = 0;
        machine->uc_mcontext.fpregs->mxcsr &= ~0x3Fu;
    }
    return true;
}
