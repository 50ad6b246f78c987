// SPDX-License-Identifier: GPL-3.0-or-later
// The run's global state and the ways out, shared by the whole program.
#pragma once
#include <cstdint>
#include <string>

// Set to 1 to end the loop after the current event; never set back.
extern int32_t Quit;
// The code the last wait returned.
extern int32_t CurrentEventCode;
// Size of the executable, read once at start-up.
extern int32_t ExecutableSize;
// "0.74752" and the like, derived from ExecutableSize.
extern std::string VersionText;

// Launches the companion and ends through OrderlyEnd.
[[noreturn]] void RestartProgram();
// The single way out: tray icons, trap, pictures, windows, files, exit code 0.
[[noreturn]] void OrderlyEnd();
