// SPDX-License-Identifier: GPL-3.0-or-later
// The code addresses of a stack, innermost first, taken with the unwinder that C++ exceptions
// use (libgcc's), which also walks through a signal frame. A walk keeps the frame it starts at
// and then goes outwards until the first frame of the program's own code, however deep that
// lies; it ends where the stack does, or where a frame would lie outside it.
#pragma once
#include <cstdint>

// The lowest and the highest address of the calling thread's stack, 0 when unknown.
struct StackBounds {
    uint64_t lowest = 0;
    uint64_t top = 0;
};
StackBounds StackOfThisThread();

// Done once before the first fault, so that the unwinder's lazy set-up never runs in a handler;
// also reads the executable's statement table.
void WarmUpUnwinder();

// In a signal handler that leaves by a jump: the faulting instruction, then the first return
// address in the program's own code. `instructionFetch` says the fault hit fetching the
// instruction itself (a call to an address holding no code, where nothing describes the
// frame): the walk then goes on from the return address on top of the stack, for which the
// signal context is changed as a return would change it. Each address is stored in `out` and
// `*stored` raised at once, so a fault while walking keeps what was found.
// `stackTop` is the highest address of the faulting thread's stack (0: unknown).
void CaptureFaultAddresses(void* signalContext, bool instructionFetch, uint64_t stackTop,
                           uint64_t* out, int capacity, volatile int* stored);

// Outside a signal handler: the return addresses from the caller's caller outwards, up to
// and with the first one in the program's own code.
int CaptureCallerAddresses(uint64_t* out, int capacity);
