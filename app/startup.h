// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start-up sequence up to, not including, the event loop. Ends the process through
// OrderlyEnd when the main window cannot be opened.
void StartUp(int& argc, char** argv);
