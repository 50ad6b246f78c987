// The code addresses of a stack, innermost first, taken with the unwinder that C++ exceptions
// use (libgcc's), which also walks through a signal frame.
#pragma once
#include <cstdint>

// Done once before the first fault, so that the unwinder's lazy set-up never runs in a handler.
void WarmUpUnwinder();

// In a signal handler that leaves by a jump: the faulting instruction, then the return
// addresses of the interrupted stack. `instructionFetch` says the fault hit fetching the
// instruction itself (a call to an address holding no code, where nothing describes the
// frame): the walk then goes on from the return address on top of the stack, for which the
// signal context is changed as a return would change it. Each address is stored in `out` and
// `*stored` raised at once, so a fault while walking keeps what was found.
void CaptureFaultAddresses(void* signalContext, bool instructionFetch, uint64_t* out, int capacity,
                           volatile int* stored);

// The return addresses of the caller's stack, skipping the caller's own frame `skip` times
// (0: starts with the caller's return address).
int CaptureCallerAddresses(uint64_t* out, int capacity, int skip);
