// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/return_addresses.h"

#include <pthread.h>
#include <ucontext.h>
#include <unwind.h>

#include "fault/source_lines.h"
#include "fault/statement_table.h"

// libunwind would serve as well, but its shared library also defines the _Unwind_ functions
// and so takes over the unwinding of every C++ exception in the program.

namespace {

struct Walk {
    uint64_t* out;
    int capacity;
    volatile int* stored;
    int count;
    // Frames are passed over until the one interrupted at this address.
    uint64_t interrupted;
    // Each frame's canonical frame address lies above the last one's and at most here (0: no
    // limit known), so a broken chain of frames cannot loop.
    uint64_t stackTop;
    uint64_t lastFrameAddress;
    int first;
};

void Store(Walk& walk, uint64_t address) {
    walk.out[walk.count++] = address;
    if (walk.stored != nullptr) *walk.stored = walk.count;
}

_Unwind_Reason_Code Visit(_Unwind_Context* context, void* argument) {
    Walk& walk = *static_cast<Walk*>(argument);
    int beforeInstruction = 0;
    const uint64_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (walk.interrupted != 0) {
        // The handler's own frames and the signal trampoline; the interrupted frame is the
        // one whose address is that of an instruction, not a return address.
        if (beforeInstruction == 0 || address != walk.interrupted) return _URC_NO_REASON;
        walk.interrupted = 0;
    }
    const uint64_t frameAddress = _Unwind_GetCFA(context);
    if (walk.count > walk.first && (frameAddress <= walk.lastFrameAddress ||
                                    (walk.stackTop != 0 && frameAddress > walk.stackTop)))
        return _URC_END_OF_STACK;
    walk.lastFrameAddress = frameAddress;
    if (walk.count == walk.first) {
        // The frame the walk starts at is kept whatever it is; an instruction's own address
        // (after a trap: the one behind it) may belong to either statement.
        Store(walk, address);
        const bool own = StatementNumberOfFrame(address, false) != 0 ||
                         (beforeInstruction != 0 && StatementNumberOfFrame(address, true) != 0);
        return own || walk.count >= walk.capacity ? _URC_END_OF_STACK : _URC_NO_REASON;
    }
    if (StatementNumberOfFrame(address, false) == 0) return _URC_NO_REASON;
    Store(walk, address);
    return _URC_END_OF_STACK;
}

}  // namespace

StackBounds StackOfThisThread() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return {};
    void* lowest = nullptr;
    size_t size = 0;
    const int result = pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    if (result != 0) return {};
    const auto low = reinterpret_cast<uint64_t>(lowest);
    return {low, low + size};
}

void WarmUpUnwinder() {
    LoadStatementTable();
    int frames = 0;
    _Unwind_Backtrace(
        [](_Unwind_Context*, void* count) {
            return ++*static_cast<int*>(count) < 8 ? _URC_NO_REASON : _URC_END_OF_STACK;
        },
        &frames);
}

void CaptureFaultAddresses(void* signalContext, bool instructionFetch, uint64_t stackTop,
                           uint64_t* out, int capacity, volatile int* stored) {
    greg_t* registers = static_cast<ucontext_t*>(signalContext)->uc_mcontext.gregs;
    out[0] = static_cast<uint64_t>(registers[REG_RIP]);
    *stored = 1;
    Walk walk{out, capacity, stored, 0, out[0], stackTop, 0, 0};
    if (instructionFetch) {
        const uint64_t returnAddress = *reinterpret_cast<const uint64_t*>(registers[REG_RSP]);
        registers[REG_RIP] = static_cast<greg_t>(returnAddress);
        registers[REG_RSP] += 8;
        out[1] = returnAddress;
        *stored = 2;
        walk.count = 1;
        walk.first = 1;
        walk.interrupted = returnAddress;
    }
    _Unwind_Backtrace(Visit, &walk);
}

int CaptureCallerAddresses(uint64_t* out, int capacity) {
    struct Collect {
        uint64_t* out;
        int capacity;
        int count;
        int skip;
    } collect{out, capacity, 0, 2};
    _Unwind_Backtrace(
        [](_Unwind_Context* context, void* argument) {
            auto& c = *static_cast<Collect*>(argument);
            if (c.skip > 0) {
                --c.skip;
                return _URC_NO_REASON;
            }
            const uint64_t address = _Unwind_GetIP(context);
            c.out[c.count++] = address;
            return StatementNumberOfFrame(address, false) != 0 || c.count >= c.capacity
                       ? _URC_END_OF_STACK
                       : _URC_NO_REASON;
        },
        &collect);
    return collect.count;
}
