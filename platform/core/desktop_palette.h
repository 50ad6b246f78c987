// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop theme's colours on GTK desktops, where Qt's GTK theme draws with Qt's own.
#pragma once

namespace tk::detail {

// Whether the command line picks a style or a style sheet: then the look stays the user's.
// Read before the application takes these arguments out.
bool LookChosenOnCommandLine(int argc, char** argv);

// When Qt's GTK platform theme is in use and gives no colours of its own (Qt before 6.5), the
// application takes the GTK theme's colours, as a whole or not at all. Once, on the main
// thread, after the application exists and before any window.
void TakeDesktopColours(bool lookChosenOnCommandLine);

}  // namespace tk::detail
