// SPDX-License-Identifier: GPL-3.0-or-later
// The restart companion: starts the program anew from the folder this companion lives in,
// after the instance that launched it has gone, so that its tray icon is gone too.
#include <chrono>

#include "companion/process.h"
#include "program/build_settings.h"

int main(int, char** argv) {
    const std::string folder = companion::OwnFolder(argv[0]);
    if (folder.empty()) return 1;
    const std::string program = folder + companion::FolderSeparator() + ExecutableName;
    // Bounded: an instance that hangs in its end must not keep the new one from starting.
    companion::WaitForLauncher(program, std::chrono::milliseconds(TARVISTO_COMPANION_WAIT_MS));
    return companion::StartDetached(program) ? 0 : 1;
}
