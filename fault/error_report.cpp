// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/error_report.h"

#include "fault/fault_trap.h"
#include "fault/report_texts.h"
#include "program/build_settings.h"
#include "tk/files.h"
#include "tk/shell.h"

// Asks two independent questions and acts on the second itself, while the answer to the first is
// only returned, so the mail is handed over before the caller can restart anything. The fault's
// values must already be in the trap's state.
int32_t ErrorReport() {
    const bool restart = tk::AskYesNo(kReportTitle, ReportText(ErrorCount(), FaultDescription(),
                                                               FaultLine())) == tk::Answer::Yes;
    const bool send = tk::AskYesNo(kSendTitle, kSendQuestion) == tk::Answer::Yes;
    if (send)
        tk::OpenAddress(ReportMailAddress({.reportAddress = ReportAddress,
                                           .executableSize = tk::FileSize(ExecutableName),
                                           .errorCount = ErrorCount(),
                                           .description = FaultDescription(),
                                           .line = FaultLine()}));
    return restart ? 1 : 0;
}
