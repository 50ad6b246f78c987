// The code addresses of a stack, innermost first, taken with libunwind.
#pragma once
#include <cstdint>

// Done once before the first fault, so that the unwinder's lazy set-up never runs in a handler.
void WarmUpUnwinder();

// From a signal's context: the faulting instruction, then the return addresses. Each address is
// stored in `out` and `*stored` raised at once, so a fault while walking keeps what was found.
// Safe in a signal handler once warmed up.
void CaptureFaultAddresses(void* signalContext, uint64_t* out, int capacity, volatile int* stored);

// The return addresses of the caller's stack, skipping the caller's own frame `skip` times
// (0: starts with the caller's return address).
int CaptureCallerAddresses(uint64_t* out, int capacity, int skip);
