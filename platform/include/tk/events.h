// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue. Toolkit signals become events in the layer's own queue; the program's one
// loop takes them out with WaitEvent, which blocks until there is one.
#pragma once
#include <cstdint>

namespace tk {

// Event codes.
inline constexpr int32_t kEventSize = 5;         // a window's size changed (never on minimising)
inline constexpr int32_t kEventClose = 16;       // close request of any window; nothing is closed
inline constexpr int32_t kEventControl = 13100;  // a control reported something
inline constexpr int32_t kEventMenu = 13101;     // menu item chosen or shortcut pressed
inline constexpr int32_t kEventTray = 13102;     // mouse action on a tray icon

// Control event types.
inline constexpr int32_t kControlClicked = 0;  // button pressed, link released, list click
inline constexpr int32_t kControlFocusIn = 256;
inline constexpr int32_t kControlFocusOut = 512;
inline constexpr int32_t kControlTextChanged = 768;  // edit field text changed
inline constexpr int32_t kControlDoubleClicked = 3;
inline constexpr int32_t kControlSelectionChanged = 4;

// Tray event types.
inline constexpr int32_t kTrayLeftUp = 0;
inline constexpr int32_t kTrayRightUp = 1;
inline constexpr int32_t kTrayLeftDoubleClick = 2;
inline constexpr int32_t kTrayRightDoubleClick = 3;

// Blocks until the queue holds an event, removes it and returns its code. Work the layer has
// deferred (list rows, colours, scrolling) is handed to the toolkit before it waits.
int32_t WaitEvent();

// Details of the event WaitEvent returned last.
int32_t EventWindowId();   // window of a size or close event
int32_t EventControlId();  // control of a control event
int32_t EventItemId();     // command of a menu event, icon of a tray event
int32_t EventType();       // control or tray event type

}  // namespace tk
