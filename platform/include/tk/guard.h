// The program may run the layer's own waits (the pumps of a modal box) under its fault guard:
// a fault inside one pump then abandons only that pump. The layer knows nothing of the trap.
#pragma once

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

// Runs one step of a layer loop under the program's guard, or plainly when there is none.
inline bool RunUnderGuard(void (*unit)(void* context), void* context) {
    if (GuardRunner runner = GuardRunnerSlot()) return runner(unit, context);
    unit(context);
    return true;
}

}  // namespace tk
