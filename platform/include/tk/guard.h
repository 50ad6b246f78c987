// SPDX-License-Identifier: GPL-3.0-or-later
// Guards, the safe points a fault goes back to: Guarded(failure, body) runs body(); when a fault
// hits inside it (and the fault trap is armed), the rest of body is abandoned and Guarded returns
// `failure`. The innermost guard of the faulting thread wins. A guard costs one sigsetjmp that
// does not save the signal mask. An exception that would leave body ends the program through
// std::terminate while its thrower's frames are still on the stack, which the trap takes as a
// fault. Without Qt: the program and the layer share it.
#pragma once
#include <csetjmp>
#include <type_traits>
#include <utility>

namespace tk {

struct GuardFrame {
    sigjmp_buf landing;
    GuardFrame* outer;
};

// The calling thread's innermost guard; the trap jumps to it.
inline thread_local GuardFrame* innermostGuard = nullptr;

// Set by the trap: runs at the guard after a fault came back to it, before Guarded returns.
inline void (*afterFault)() = nullptr;

namespace guard_detail {

// Out of line: the body's code stays out of the function that calls sigsetjmp, which the
// compiler optimises less.
template <class Body>
[[gnu::noinline]] decltype(auto) RunWithoutExceptions(Body& body) noexcept {
    return body();
}

inline void Landed(GuardFrame& frame) {
    innermostGuard = frame.outer;
    if (afterFault != nullptr) afterFault();
}

}  // namespace guard_detail

template <class Result, class Body>
requires std::is_invocable_r_v<Result, Body&> Result Guarded(Result failure, Body&& body) {
    GuardFrame frame;
    frame.outer = innermostGuard;
    if (sigsetjmp(frame.landing, 0) != 0) {
        guard_detail::Landed(frame);
        return failure;
    }
    innermostGuard = &frame;
    Result result = guard_detail::RunWithoutExceptions(body);
    innermostGuard = frame.outer;
    return result;
}

// For a body without a result: true when it ran to its end.
template <class Body>
requires std::is_invocable_v<Body&>
bool Guarded(Body&& body) {
    return Guarded(false, [&body] {
        body();
        return true;
    });
}

}  // namespace tk
