// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/report_process.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "fault/error_report.h"
#include "fault/fault_trap.h"
#include "fault/report_messages.h"
#include "program/build_settings.h"
#include "tk/application.h"
#include "tk/shell.h"

namespace {

bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

bool IsReportProcess(int argc, char** argv) {
    return argc == 2 && std::string_view(argv[1]) == kReportProcessArgument;
}

int RunReportProcess(int argc, char** argv) {
    // Started through /proc/self/exe: under the program's name in process lists all the same.
    prctl(PR_SET_NAME, "Tarvisto");
    // The program's end signals are the program's: this process ends when the program does.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    bool started = false;
    bool restartWhenEnded = false;
    ReportRequest request;
    // The program's end closes the pipe.
    while (ReadAll(kReportRequestFd, &request, sizeof request)) {
        if (request.kind == ReportRequest::kRestartWhenEnded) {
            restartWhenEnded = true;
            continue;
        }
        if (request.kind != ReportRequest::kShowReport) continue;
        // The toolkit starts with the first report: until then the process costs nothing.
        if (!started) started = tk::Init(argc, argv);
        AdoptFault(request.errorCount, request.code, request.line);
        tk::AskOnBehalfOf(request.ownerWindow);
        ReportAnswer answer;
        answer.restart = started && ErrorReport() != 0 ? 1 : 0;
        if (write(kReportAnswerFd, &answer, sizeof answer) != sizeof answer) break;
    }
    if (restartWhenEnded) tk::LaunchProgram(CompanionName);
    if (started) tk::EndProcess(0);
    return 0;
}
