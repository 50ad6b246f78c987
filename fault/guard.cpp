// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/guard.h"

#include <cxxabi.h>
#include <unwind.h>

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

// An exception the unit does not catch itself: the unwinder's search for a handler reaches the
// unit's boundary (below) while the thrower's frames are all still on the stack and before
// any destructor has run. The boundary aborts there, and the trap takes the abort as a fault
// at the program's statement that called into the throwing code.
extern "C" [[gnu::used]] _Unwind_Reason_Code UnitBoundaryPersonality(
    int, _Unwind_Action actions, _Unwind_Exception_Class, _Unwind_Exception* exception,
    _Unwind_Context*) asm("TarvistoUnitBoundaryPersonality");
extern "C" _Unwind_Reason_Code UnitBoundaryPersonality(int, _Unwind_Action actions,
                                                       _Unwind_Exception_Class,
                                                       _Unwind_Exception* exception,
                                                       _Unwind_Context*) {
    // A forced unwind (thread cancellation) passes through.
    if ((actions & _UA_SEARCH_PHASE) == 0) return _URC_CONTINUE_UNWIND;
    state.escapedException = exception;
    std::abort();
}

// RunUnit(unit, context) calls unit(context) in a frame whose personality is the one above.
extern "C" void RunUnit(void (*unit)(void* context), void* context) asm("TarvistoRunUnit");
asm(R"(
    .text
    .p2align 4
    .type TarvistoRunUnit, @function
TarvistoRunUnit:
    .cfi_startproc
    .cfi_personality 0x1b, TarvistoUnitBoundaryPersonality
    subq $8, %rsp
    .cfi_adjust_cfa_offset 8
    movq %rdi, %rax
    movq %rsi, %rdi
    call *%rax
    addq $8, %rsp
    .cfi_adjust_cfa_offset -8
    ret
    .cfi_endproc
    .size TarvistoRunUnit, .-TarvistoRunUnit
)");

// The exception the jump left behind is caught and dropped, as an empty catch would.
void DropEscapedException() {
    _Unwind_Exception* const exception = state.escapedException;
    state.escapedException = nullptr;
    if (exception == nullptr) return;
    // "GNUCC++" followed by 0 or 1 (a dependent exception): thrown by C++ code.
    if ((exception->exception_class >> 8) == 0x474E5543432B2B) {
        __cxxabiv1::__cxa_begin_catch(exception);
        __cxxabiv1::__cxa_end_catch();
    } else {
        _Unwind_DeleteException(exception);
    }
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
    DropEscapedException();
    // std::terminate had begun handling an exception, which the jump left open: end it, so
    // that the exception is freed and is no longer the current one.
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
