// SPDX-License-Identifier: GPL-3.0-or-later
// What the companion needs from the operating system.
#pragma once
#include <chrono>
#include <string>

namespace companion {

// The folder of this program's own executable, without a trailing separator; empty when the
// system does not tell.
std::string OwnFolder(const char* argv0);

// Waits until the instance of `program` that launched the companion has ended, at most
// `limit`. Returns at once when no such instance is known.
void WaitForLauncher(const std::string& program, std::chrono::milliseconds limit);

// Starts `program` with no arguments in the current working directory, detached from the
// companion, without the launcher's process id in its environment. False when it can't start.
bool StartDetached(const std::string& program);

char FolderSeparator();

}  // namespace companion
