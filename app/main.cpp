// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/event_loop.h"
#include "app/startup.h"
#include "fault/fault_trap.h"
#include "fault/report_process.h"

int main(int argc, char** argv) {
    // The fault trap starts the program's executable once more to show its reports.
    if (IsReportProcess(argc, argv)) return RunReportProcess(argc, argv);
    ServeReportsFromThisExecutable();
    StartUp(argc, argv);
    RunEventLoop();
}
