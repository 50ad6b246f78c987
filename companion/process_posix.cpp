// SPDX-License-Identifier: GPL-3.0-or-later
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "companion/launcher_text.h"
#include "companion/process.h"
#include "shell/launcher_pid.h"

extern char** environ;

namespace companion {

namespace {

struct ProcessIdentity {
    char state = 0;
    unsigned long long startTime = 0;
};

// State and start time from /proc/PID/stat; the start time tells a reused id from the old one.
std::optional<ProcessIdentity> ReadIdentity(int32_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name in parentheses may hold blanks; the fields follow its last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    ProcessIdentity identity;
    fields >> identity.state;
    std::string skip;
    for (int field = 4; field < 22; ++field)
        fields >> skip;  // up to starttime, field 22
    fields >> identity.startTime;
    if (!fields) return std::nullopt;
    return identity;
}

bool RunsProgram(int32_t pid, const std::string& program) {
    struct stat running {
    }, wanted{};
    return stat(("/proc/" + std::to_string(pid) + "/exe").c_str(), &running) == 0 &&
           stat(program.c_str(), &wanted) == 0 && running.st_dev == wanted.st_dev &&
           running.st_ino == wanted.st_ino;
}

// The launcher names itself in the environment; without that, a parent running the program
// (a launcher that does not detach) is the one to wait for.
std::optional<int32_t> FindLauncher(const std::string& program) {
    if (const char* text = getenv(tk::kLauncherPidVariable)) return ParseProcessId(text);
    const int32_t parent = getppid();
    if (parent > 1 && RunsProgram(parent, program)) return parent;
    return std::nullopt;
}

}  // namespace

std::string OwnFolder(const char* argv0) {
    char buffer[PATH_MAX];
    std::string path;
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        path.assign(buffer, static_cast<std::size_t>(length));
    } else if (argv0 && std::string_view(argv0).find('/') != std::string_view::npos &&
               realpath(argv0, buffer)) {
        path = buffer;
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

void WaitForLauncher(const std::string& program, std::chrono::milliseconds limit) {
    const std::optional<int32_t> launcher = FindLauncher(program);
    if (!launcher) return;
    const std::optional<ProcessIdentity> first = ReadIdentity(*launcher);
    if (!first) return;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const std::optional<ProcessIdentity> now = ReadIdentity(*launcher);
        // A zombie has ended; only its parent has not collected it yet.
        if (!now || now->startTime != first->startTime || now->state == 'Z') return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool StartDetached(const std::string& program) {
    unsetenv(tk::kLauncherPidVariable);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    // Its own session: the new instance outlives the companion and any terminal it came from.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0;
}

char FolderSeparator() {
    return '/';
}

}  // namespace companion
