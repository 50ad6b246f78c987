#include "fault/guard.h"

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
        unit(context);
        return true;
    }
    state.innermost = frame.outer;
    trap::AfterFault();
    return false;
}

void trap::AfterFault() {
    state.lineSnapshot = 0;
    RunGuarded(TakeLineSnapshot, nullptr);
    if (state.mode != kReport || state.reportDepth >= kMaxReportDepth) return;
    ++state.reportDepth;
    RunGuarded(CallReport, nullptr);
    --state.reportDepth;
}
