// SPDX-License-Identifier: GPL-3.0-or-later
// What the program and its report process say to each other over their two pipes: fixed-size
// records, so that the faulting side needs nothing but write and read.
#pragma once
#include <cstdint>

// The program's ends of the pipes in the report process.
inline constexpr int kReportRequestFd = 3;
inline constexpr int kReportAnswerFd = 4;
// The argument that makes the program's executable run as the report process.
inline constexpr char kReportProcessArgument[] = "--fault-report";

struct ReportRequest {
    enum Kind : uint32_t { kShowReport = 1, kRestartWhenEnded = 2 };
    uint32_t kind = kShowReport;
    int32_t errorCount = 0;
    uint32_t code = 0;
    int32_t line = 0;
    // The program's foreground window, which the boxes belong to (0: none).
    uint64_t ownerWindow = 0;
};

struct ReportAnswer {
    uint32_t restart = 0;
};
