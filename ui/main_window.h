// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opens window 0, 500 x 290 inside, centred on the screen, titled "Tarvisto " + VersionText.
bool OpenMainWindow();
// Controls 1 to 10 in id order, laid out for the window's size at that moment.
void AddMainControls();
// Status bar 0 with fields of 100 and 200 pixels.
void CreateStatusBar();
// Follows the window's size with frames 1 and 7 and the list 8.
void LayOutMainWindow();
