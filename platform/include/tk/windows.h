// SPDX-License-Identifier: GPL-3.0-or-later
// Top-level windows, addressed by the program's ids (0 main window, 1 information window).
#pragma once
#include <string_view>

namespace tk {

enum class WindowStyle {
    // Title bar, system menu, minimise and maximise boxes, resizable; centred on the screen.
    Sizable,
    // Title bar and a thin fixed frame only; centred over the window active at that moment.
    Fixed,
};

// Opens, shows and activates a window with the given inner size (without a menu bar). The
// title is UTF-8 plain text. Controls added afterwards go into this window.
bool OpenWindow(int id, WindowStyle style, int innerWidth, int innerHeight, std::string_view title);
bool WindowExists(int id);

// Layout size: inner width, and inner height plus the menu bar's height when there is one.
int WindowLayoutWidth(int id);
int WindowLayoutHeight(int id);

// Shows the window again in the state it had: maximised, else minimised, else normal.
void ShowWindowInFormerState(int id);
void HideWindow(int id);
void EnableWindow(int id, bool enabled);
// Brings the window to the front and activates it (also while hidden, for the tray menu).
void SetForegroundWindow(int id);
// Destroys the window with its controls.
void CloseWindow(int id);
void CloseAllWindows();

// The program's application icon shown by every window.
void SetApplicationIcon(std::string_view path);

}  // namespace tk
