// SPDX-License-Identifier: GPL-3.0-or-later
// The program started on Qt's offscreen platform in a folder of one-colour pictures, and a way
// to hand it the events it has queued without ever blocking.
#pragma once
#include <QAction>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace menus_test {

// The colour of the picture written for an image id.
QRgb PictureColour(int imageId);

// Writes the twelve pictures (relative paths as the program names them, '/' between folder and
// file) into a fresh folder, leaving out `without`, makes it the working directory and runs the
// start-up sequence. Once per process.
void StartProgram(const std::set<std::string>& without);

struct SeenEvent {
    int32_t code;
    int32_t item;
};

// The item of a command in the bar's drop-down lists or the tray menu.
QAction* MenuItem(int commandId);

// Raises a menu event of a command nobody handles behind whatever is queued, then waits for and
// dispatches events until it comes; returns the events before it.
std::vector<SeenEvent> DispatchQueuedEvents();

bool SawMenuCommand(const std::vector<SeenEvent>& events, int32_t commandId);
bool SawEvent(const std::vector<SeenEvent>& events, int32_t code);

// Waits in slices of 10 ms, at most two seconds, for the condition.
template <typename Condition>
bool WaitFor(Condition condition);

}  // namespace menus_test

#include <QTest>

template <typename Condition>
bool menus_test::WaitFor(Condition condition) {
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}
