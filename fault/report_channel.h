// SPDX-License-Identifier: GPL-3.0-or-later
// The report process: started when the trap is armed, it shows the error report with a toolkit
// of its own, so that a report never touches what the fault may have broken here.
#pragma once
// At arming: starts the report process (the program's own executable, without preloaded
// libraries, when it serves reports) and keeps the pipes to it.
void StartReportProcess();

// Shows the report for the last fault (count, code, line) and waits for the answers; true when
// the user asked for a restart. False at once when there is no report process.
// Async-signal-safe.
bool AskReportProcess();

// Asks the report process to launch the companion once this process has ended.
// Async-signal-safe.
void RestartWhenEnded();
