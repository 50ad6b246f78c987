// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/error_report.h"

#include "fault/fault_trap.h"
#include "fault/guard.h"
#include "fault/report_texts.h"
#include "program/build_settings.h"
#include "program/program.h"
#include "tk/files.h"
#include "tk/shell.h"

int32_t ErrorReport() {
    // Each step under its own guard: a fault inside one abandons only that step.
    bool restart = false;
    bool send = false;
    RunGuarded([&] {
        restart = tk::AskYesNo(kReportTitle, ReportText(ErrorCount(), FaultDescription(),
                                                        FaultLine())) == tk::Answer::Yes;
    });
    RunGuarded([&] { send = tk::AskYesNo(kSendTitle, kSendQuestion) == tk::Answer::Yes; });
    if (send) {
        RunGuarded([] {
            tk::OpenAddress(ReportMailAddress({.reportAddress = ReportAddress,
                                               .executableSize = tk::FileSize(ExecutableName),
                                               .errorCount = ErrorCount(),
                                               .description = FaultDescription(),
                                               .line = FaultLine()}));
        });
    }
    if (restart) RestartProgram();
    return 0;
}
