// SPDX-License-Identifier: GPL-3.0-or-later
// tk/events.h: the layer's own queue, filled from Qt's event handlers and signals.
#include "tk/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <array>
#include <deque>

#include "core/detail.h"

namespace tk {

namespace {

std::deque<detail::Event>& Queue() {
    static std::deque<detail::Event> queue;
    return queue;
}

std::array<void (*)(), static_cast<std::size_t>(detail::BeforeWait::Count)> hooks{};

detail::Event lastEvent;

}  // namespace

namespace detail {

void PostEvent(const Event& event) {
    Queue().push_back(event);
}

void PostControlEvent(int windowId, int controlId, int32_t type) {
    PostEvent({.code = kEventControl, .window = windowId, .control = controlId, .type = type});
}

void SetBeforeWaitHook(BeforeWait step, void (*hook)()) {
    hooks[static_cast<std::size_t>(step)] = hook;
}

}  // namespace detail

int32_t WaitEvent() {
    for (;;) {
        for (auto* hook : hooks)
            if (hook != nullptr) hook();
        if (!Queue().empty()) break;
        if (!QCoreApplication::instance()) {
            // Without a toolkit nothing can ever arrive: ask the program to end.
            Queue().push_back({.code = kEventClose});
            break;
        }
        // Sleeps until the desktop or a posted Qt event wakes it; handlers fill the queue.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    lastEvent = Queue().front();
    Queue().pop_front();
    return lastEvent.code;
}

int32_t EventWindowId() {
    return lastEvent.window;
}
int32_t EventControlId() {
    return lastEvent.control;
}
int32_t EventItemId() {
    return lastEvent.item;
}
int32_t EventType() {
    return lastEvent.type;
}

}  // namespace tk
