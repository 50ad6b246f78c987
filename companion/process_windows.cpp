// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <vector>

#include "companion/launcher_text.h"
#include "companion/process.h"
#include "shell/launcher_pid.h"

namespace companion {

// Takes the companion through a restart on Windows: find its own folder, wait for the process
// whose id the environment names, then start the program. The wait is best effort and returns
// silently when the id is absent, unparsable or cannot be opened, so the start goes ahead
// regardless.
std::string OwnFolder(const char*) {
    std::vector<char> buffer(32768);
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), DWORD(buffer.size()));
    // A length equal to the buffer size means the path was cut off.
    if (length == 0 || length >= buffer.size()) return {};
    const std::string path(buffer.data(), length);
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

void WaitForLauncher(const std::string&, std::chrono::milliseconds limit) {
    char text[16];
    const DWORD length = GetEnvironmentVariableA(tk::kLauncherPidVariable, text, sizeof text);
    if (length == 0 || length >= sizeof text) return;
    const std::optional<int32_t> pid = ParseProcessId(std::string_view(text, length));
    if (!pid) return;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(*pid));
    if (!process) return;
    WaitForSingleObject(process, DWORD(limit.count()));
    CloseHandle(process);
}

bool StartDetached(const std::string& program) {
    // The child inherits this environment, so the old launcher's id must be gone before
    // CreateProcessA.
    SetEnvironmentVariableA(tk::kLauncherPidVariable, nullptr);
    // The quotes keep a path with blanks as one argument.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

char FolderSeparator() {
    return '\\';
}

}  // namespace companion
