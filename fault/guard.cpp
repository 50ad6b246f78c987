#include "fault/guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>

#include "fault/source_lines.h"
#include "fault/trap_state.h"

namespace {

using trap::state;

// A report, and at most one more for a fault inside it.
constexpr int kMaxReportDepth = 2;

void TakeLineSnapshot(void*) {
    uint64_t frames[trap::kMaxFrames];
    const int count = state.frameCount;
    for (int i = 0; i < count; ++i)
        frames[i] = state.frames[i];
    state.lineSnapshot = StatementNumberOfFrames(frames, count, state.firstFrameIsFaultAddress);
}

void CallReport(void*) {
    if (state.report != nullptr) state.report();
}

// An exception the unit does not catch itself stops at this boundary: the C++ runtime calls
// std::terminate while the thrower's frames are still on the stack (unless a destructor on
// the way had to run first), and the trap takes the abort that follows as a fault there.
[[gnu::noinline]] void RunUnit(void (*unit)(void* context), void* context) noexcept {
    unit(context);
}

// Keeps the chain of guards right when an exception leaves the unit.
struct InnermostRestore {
    trap::GuardFrame* outer;
    ~InnermostRestore() { state.innermost = outer; }
};

}  // namespace

bool RunGuarded(void (*unit)(void* context), void* context) {
    trap::GuardFrame frame;
    frame.outer = state.innermost;
    const InnermostRestore restore{frame.outer};
    state.innermost = &frame;
    if (sigsetjmp(frame.landing, 1) == 0) {
        RunUnit(unit, context);
        return true;
    }
    state.innermost = frame.outer;
    trap::AfterFault();
    return false;
}

void trap::AbortOnTerminate() {
    state.terminatedInCatch = std::current_exception() != nullptr;
    std::abort();
}

void trap::AfterFault() {
    // The jump left the runtime's handling of the escaped exception open: end it, so that the
    // exception is freed and is no longer the current one.
    if (state.terminatedInCatch) {
        state.terminatedInCatch = false;
        __cxxabiv1::__cxa_end_catch();
    }
    state.lineSnapshot = 0;
    RunGuarded(TakeLineSnapshot, nullptr);
    if (state.mode != kReport || state.reportDepth >= kMaxReportDepth) return;
    ++state.reportDepth;
    RunGuarded(CallReport, nullptr);
    --state.reportDepth;
}
