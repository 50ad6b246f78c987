// SPDX-License-Identifier: GPL-3.0-or-later
// The environment variable through which a launched program learns the process id of the
// program that launched it (the restart companion waits for that process to end).
#pragma once

namespace tk {

inline constexpr const char* kLauncherPidVariable = "TARVISTO_LAUNCHER_PID";

}  // namespace tk
