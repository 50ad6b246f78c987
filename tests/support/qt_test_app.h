// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the widget tests: the application, the layer's event queue, and pixel checks.
#pragma once
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/detail.h"

namespace testapp {

// Starts the toolkit once, on the offscreen platform unless another one is asked for.
void EnsureApplication();

// An event as the layer's queue holds it.
using TakenEvent = tk::detail::Event;

// Lets Qt deliver what is pending, then empties the layer's queue without blocking.
std::vector<TakenEvent> TakeEvents();
// How many taken events have this code (and, when given, this control and type).
int CountEvents(const std::vector<TakenEvent>& events, int32_t code, int32_t control = -1,
                int32_t type = -1);

// How long a test gives the toolkit to catch up; reaching it is a failure, not a pause.
inline constexpr int kDeadlineMs = 5000;

// Lets Qt deliver events until the condition holds or the deadline has passed; whether it holds.
template <typename Condition>
bool WaitUntil(Condition condition, int deadlineMs = kDeadlineMs) {
    return QTest::qWaitFor(condition, deadlineMs);
}

// Takes the layer's events until one with this code has come or the deadline has passed.
std::vector<TakenEvent> TakeEventsUntil(int32_t code, int deadlineMs = kDeadlineMs);

// Waits until the widget's window is the active one.
bool WaitActive(QWidget* widget);

// Leftmost column holding a pixel darker than mid-grey, or -1.
int LeftmostInk(const QImage& image);

}  // namespace testapp
