// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/report_channel.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "fault/fault_trap.h"
#include "fault/report_messages.h"
#include "fault/trap_state.h"
#include "tk/shell.h"

// Spawns a second copy of the running executable and exchanges fixed-size records with it over two
// pipes. ServeReportsFromThisExecutable has to run before StartReportProcess, which otherwise
// returns without starting anything. The two descriptors are set together once the spawn has
// succeeded; until then requestFd stays -1, which AskReportProcess and RestartWhenEnded take to
// mean that nobody is listening.
extern char** environ;

namespace {

int requestFd = -1;
int answerFd = -1;
bool served = false;

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the other side has closed its end; going on would loop forever
        // on a partly filled record.
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Above the numbers the child's ends are moved to, and closed on exec.
int Lift(int fd) {
    // A fresh pipe may itself get number 3 or 4. If answer[1] were 3, moving request[0] to 3 in
    // the child would overwrite it before it was copied. Close-on-exec keeps the child from
    // holding the program's own ends, so it sees end of file when the program ends; the copies
    // made by dup2 stay open.
    const int lifted = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return lifted;
}

}  // namespace

void ServeReportsFromThisExecutable() {
    served = true;
}

void StartReportProcess() {
    if (!served || requestFd >= 0) return;
    int request[2], answer[2];
    if (pipe(request) != 0) return;
    if (pipe(answer) != 0) {
        close(request[0]);
        close(request[1]);
        return;
    }
    for (int* fd : {&request[0], &request[1], &answer[0], &answer[1]})
        *fd = Lift(*fd);
    // Preloaded libraries stay with the program: the report process shares nothing with it.
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with("LD_PRELOAD=")) environment.push_back(*entry);
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], kReportRequestFd);
    posix_spawn_file_actions_adddup2(&actions, answer[1], kReportAnswerFd);
    char name[] = "Tarvisto";
    char argument[sizeof kReportProcessArgument];
    std::memcpy(argument, kReportProcessArgument, sizeof argument);
    char* arguments[] = {name, argument, nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must not stay open here: with answer[1] still held, a read for an answer
    // would block forever after the child's death instead of returning 0.
    close(request[0]);
    close(answer[1]);
    if (spawned != 0) {
        close(request[1]);
        close(answer[0]);
        return;
    }
    requestFd = request[1];
    answerFd = answer[0];
}

bool AskReportProcess() {
    if (requestFd < 0) return false;
    ReportRequest request;
    request.errorCount = ErrorCount();
    request.code = trap::state.lastCode;
    request.line = FaultLine();
    request.ownerWindow = tk::ForegroundWindowHandle();
    ReportAnswer answer;
    // Without a report process (it ended) the answers count as No.
    if (!WriteAll(requestFd, &request, sizeof request) ||
        !ReadAll(answerFd, &answer, sizeof answer))
        return false;
    return answer.restart != 0;
}

void RestartWhenEnded() {
    if (requestFd < 0) return;
    ReportRequest request;
    request.kind = ReportRequest::kRestartWhenEnded;
    // No answer is read, since the report process sends none for this kind; it only notes the
    // request and acts once the pipe closes.
    WriteAll(requestFd, &request, sizeof request);
}
