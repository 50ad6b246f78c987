// SPDX-License-Identifier: GPL-3.0-or-later
// The report process's side: the program's executable started by the trap at arming
// (fault/report_channel.h). It waits for faults of the program, shows the report for each with
// a toolkit of its own, and answers; after a restart answer it launches the companion once the
// program has ended.
#pragma once

// Whether the program was started as the report process.
bool IsReportProcess(int argc, char** argv);
// Runs the report process until the program ends; the process's exit code.
int RunReportProcess(int argc, char** argv);
