// SPDX-License-Identifier: GPL-3.0-or-later
// The program may run the layer's own waits (the pumps of a modal box) under its fault guard:
// a fault inside one pump then abandons only that pump. The layer knows nothing of the trap.
#pragma once
#include <cstdint>

namespace tk {

// Runs unit(context); returns false when a fault abandoned it.
using GuardRunner = bool (*)(void (*unit)(void* context), void* context);

inline GuardRunner& GuardRunnerSlot() {
    static GuardRunner runner = nullptr;
    return runner;
}

// Installed by the program while its trap is armed; nullptr takes it away.
inline void SetGuardRunner(GuardRunner runner) {
    GuardRunnerSlot() = runner;
}

// Work the trap put off until the toolkit is out of the code that faulted (a report for a
// fault inside painting); nullptr while there is none to run.
using PendingFaultWork = void (*)();

inline PendingFaultWork& PendingFaultWorkSlot() {
    static PendingFaultWork work = nullptr;
    return work;
}

// Called where the layer gets control back from the toolkit: after each pump of its loops.
inline void RunPendingFaultWork() {
    if (PendingFaultWork work = PendingFaultWorkSlot()) work();
}

// Runs one step of a layer loop under the program's guard, or plainly when there is none.
inline bool RunUnderGuard(void (*unit)(void* context), void* context) {
    bool done = true;
    if (GuardRunner runner = GuardRunnerSlot())
        done = runner(unit, context);
    else
        unit(context);
    RunPendingFaultWork();
    return done;
}

// A call of `function` made directly by other code is a safe point of its own: a fault inside
// it makes the call return `result` (the two return registers, rax and rdx) and the caller goes
// on. With `reportLater`, the report waits for RunPendingFaultWork (the call runs inside a
// toolkit paint, where no box may be shown).
struct SafeCall {
    const void* function;
    uint64_t result[2];
    bool reportLater;
};

struct SafeCallTable {
    const SafeCall* calls;
    int count;
};

// The layer's safe calls; linked in with the whole layer, missing without it.
[[gnu::weak]] SafeCallTable SafeCalls();

}  // namespace tk
