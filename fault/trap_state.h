// SPDX-License-Identifier: GPL-3.0-or-later
// What the signal handler and the guards share. Never included outside the trap.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <csetjmp>
#include <cstdint>

#include "fault/fault_trap.h"

namespace trap {

struct GuardFrame {
    sigjmp_buf landing;
    GuardFrame* outer;
};

enum Mode : int { kOff, kSilent, kReport };

inline constexpr int kMaxFrames = 64;

struct State {
    volatile int mode = kOff;
    // The main thread's innermost guard; the handler jumps back to it.
    GuardFrame* volatile innermost = nullptr;
    FaultReportProcedure report = nullptr;
    std::atomic<int32_t> errorCount{0};
    volatile uint32_t lastCode = 0;
    volatile uint32_t lineSnapshot = 0;
    // The last fault's stack, taken in the handler and turned into a number at the guard.
    uint64_t frames[kMaxFrames] = {};
    volatile int frameCount = 0;
    volatile bool firstFrameIsFaultAddress = true;
    // Set while the handler itself works, so that a fault there cuts it short.
    volatile int inHandler = 0;
    pid_t mainThread = 0;
    uint64_t stackLimit = 0;
    int reportDepth = 0;
    // The C++ runtime had begun handling an exception when it called std::terminate.
    bool terminatedInCatch = false;
    // An exception that reached a unit's boundary uncaught.
    struct _Unwind_Exception* escapedException = nullptr;
};

extern State state;

// Runs at a guard after a fault brought control back to it.
void AfterFault();

// The terminate handler while the trap is armed (an exception that reached a noexcept function,
// or a direct call): it aborts quietly, and the trap takes the abort as a fault.
[[noreturn]] void AbortOnTerminate();

}  // namespace trap
