// SPDX-License-Identifier: GPL-3.0-or-later
// What the signal handler, the threads' set-up and the report channel share. Never included
// outside the trap.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <csetjmp>
#include <cstdint>

#include "fault/fault_trap.h"

namespace trap {

// kEnding: OrderlyEnd has disarmed the trap; a fault then ends the process with 0.
enum Mode : int { kOff, kSilent, kReport, kEnding };

inline constexpr int kMaxFrames = 64;

struct State {
    std::atomic<int> mode{kOff};
    RestartProcedure restart = nullptr;
    std::atomic<int32_t> errorCount{0};
    volatile uint32_t lastCode = 0;
    volatile uint32_t lineSnapshot = 0;
    pid_t mainThread = 0;
    // The thread whose fault is being handled (0: none): faults on other threads wait for it.
    std::atomic<pid_t> handling{0};
    // The user asked for a restart, and this process will not launch it itself.
    std::atomic<bool> restartWhenEnded{false};
    // The C++ runtime had begun handling an exception when it called std::terminate.
    bool terminatedInCatch = false;
};

extern State state;

// Per thread: its stack's bounds and the handler's own escape.
struct ThreadFacts {
    uint64_t stackLowest = 0;
    uint64_t stackTop = 0;
    volatile int inHandler = 0;
    sigjmp_buf handlerEscape;
};
extern thread_local ThreadFacts thisThread;

// Records this thread's stack bounds (at its start).
void NoteThreadStack();

// Ends the process with 0 at once; the report process launches the companion afterwards when
// the user asked for a restart. Async-signal-safe.
[[noreturn]] void EndAfterFault();

}  // namespace trap
