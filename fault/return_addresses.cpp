#include "fault/return_addresses.h"

#include <ucontext.h>
#include <unwind.h>

// libunwind would serve as well, but its shared library also defines the _Unwind_ functions
// and so takes over the unwinding of every C++ exception in the program.

namespace {

struct Walk {
    uint64_t* out;
    int capacity;
    volatile int* stored;
    int count;
    // Frames are passed over until the one interrupted at this address (0: none).
    uint64_t interrupted;
    int skip;
};

_Unwind_Reason_Code Visit(_Unwind_Context* context, void* argument) {
    Walk& walk = *static_cast<Walk*>(argument);
    int beforeInstruction = 0;
    const uint64_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (walk.interrupted != 0) {
        // The handler's own frames and the signal trampoline; the interrupted frame is the
        // one whose address is that of an instruction, not a return address.
        if (beforeInstruction == 0 || address != walk.interrupted) return _URC_NO_REASON;
        walk.interrupted = 0;
    } else if (walk.skip > 0) {
        --walk.skip;
        return _URC_NO_REASON;
    }
    walk.out[walk.count++] = address;
    if (walk.stored != nullptr) *walk.stored = walk.count;
    return walk.count < walk.capacity ? _URC_NO_REASON : _URC_END_OF_STACK;
}

}  // namespace

void WarmUpUnwinder() {
    uint64_t addresses[8];
    CaptureCallerAddresses(addresses, 8, 0);
}

void CaptureFaultAddresses(void* signalContext, bool instructionFetch, uint64_t* out, int capacity,
                           volatile int* stored) {
    greg_t* registers = static_cast<ucontext_t*>(signalContext)->uc_mcontext.gregs;
    out[0] = static_cast<uint64_t>(registers[REG_RIP]);
    *stored = 1;
    Walk walk{out, capacity, stored, 0, out[0], 0};
    if (instructionFetch) {
        const uint64_t returnAddress = *reinterpret_cast<const uint64_t*>(registers[REG_RSP]);
        registers[REG_RIP] = static_cast<greg_t>(returnAddress);
        registers[REG_RSP] += 8;
        out[1] = returnAddress;
        *stored = 2;
        walk.count = 1;
        walk.interrupted = returnAddress;
    }
    _Unwind_Backtrace(Visit, &walk);
}

[[gnu::noinline]] int CaptureCallerAddresses(uint64_t* out, int capacity, int skip) {
    // Frame 0 is this function, frame 1 the caller's own frame.
    Walk walk{out, capacity, nullptr, 0, 0, skip + 2};
    _Unwind_Backtrace(Visit, &walk);
    return walk.count;
}
