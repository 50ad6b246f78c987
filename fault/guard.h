// SPDX-License-Identifier: GPL-3.0-or-later
// Guards: the safe points a fault returns to. A fault inside a guarded unit abandons the rest
// of the unit; its guard then runs the report (in report mode) and returns false. A fault
// inside a safe call made within the unit abandons only that call (fault/safe_calls.h).
#pragma once
#include <type_traits>

// Runs unit(context) under a guard; false when a fault abandoned it.
bool RunGuarded(void (*unit)(void* context), void* context);

template <typename Unit>
requires std::is_invocable_v<Unit&>
bool RunGuarded(Unit&& unit) {
    auto call = [&unit] { unit(); };
    return RunGuarded([](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call);
}
