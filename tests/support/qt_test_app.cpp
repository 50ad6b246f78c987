// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_test_app.h"

#include <QApplication>
#include <QTest>

#include "core/detail.h"
#include "tk/application.h"
#include "tk/events.h"

namespace testapp {

namespace {
// Starts one Qt application for the tests and turns the toolkit's event queue into vectors they
// can search. TakeEvents pumps Qt and drains the queue; TakeEventsUntil repeats that and gathers
// the results, and CountEvents filters them. EnsureApplication has to run before the rest. The
// marker must differ from the codes a test looks for, because TakeEvents drops it.
constexpr int32_t kMarker = -424242;
// Qt requires argc and argv to outlive the application object, hence static storage.
int argc = 1;
char arg0[] = "core_widgets_test";
char* argv[] = {arg0, nullptr};
}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // Must precede tk::Init, as Qt reads the variable when the application object is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tk::Init(argc, argv);
}

std::vector<TakenEvent> TakeEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Queued behind what is pending, so the blocking WaitEvent below ends the loop here.
    tk::detail::PostEvent({.code = kMarker});
    std::vector<TakenEvent> events;
    for (;;) {
        const int32_t code = tk::WaitEvent();
        if (code == kMarker) break;
        events.push_back(
            {code, tk::EventWindowId(), tk::EventControlId(), tk::EventItemId(), tk::EventType()});
    }
    return events;
}

int CountEvents(const std::vector<TakenEvent>& events, int32_t code, int32_t control,
                int32_t type) {
    int n = 0;
    for (const auto& e : events)
        if (e.code == code && (control == -1 || e.control == control) &&
            (type == -1 || e.type == type))
            ++n;
    return n;
}

std::vector<TakenEvent> TakeEventsUntil(int32_t code, int deadlineMs) {
    std::vector<TakenEvent> events;
    WaitUntil(
        [&] {
            // Taking removes events from the queue, so those of earlier polls are kept too.
            for (const TakenEvent& e : TakeEvents())
                events.push_back(e);
            return CountEvents(events, code) > 0;
        },
        deadlineMs);
    return events;
}

bool WaitActive(QWidget* widget) {
    return WaitUntil([widget] { return QApplication::activeWindow() == widget->window(); });
}

int LeftmostInk(const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) return x;
    return -1;
}

}  // namespace testapp
