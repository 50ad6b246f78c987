// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop shell: launching programs, opening addresses, Yes/No questions.
#pragma once
#include <cstdint>
#include <string_view>

namespace tk {

// Starts the program `name` detached, with no arguments, in the inherited working directory.
// It is looked up beside the running executable first and then on PATH, never in the working
// directory. The result is ignored.
void LaunchProgram(std::string_view name);
// Hands an address (web page, mailto:) to the desktop's handler without waiting.
void OpenAddress(std::string_view address);

enum class Answer { Yes, No };
// Modal box with Yes and No, no icon, Yes the default; lines separated by CR. While it is up the
// program's other windows are disabled. A box that cannot be shown answers No.
Answer AskYesNo(std::string_view title, std::string_view text);

// From now on the program's foreground window is noted as it changes.
void WatchForegroundWindow();
// The native handle of the program's foreground window, 0 when the foreground is another
// program's. Async-signal-safe: the fault trap hands it to the process that shows its report.
uint64_t ForegroundWindowHandle();
// In a process that asks on behalf of another (the report process): the boxes belong to this
// native window of the other process (0: to none).
void AskOnBehalfOf(uint64_t windowHandle);

}  // namespace tk
