// SPDX-License-Identifier: GPL-3.0-or-later
// The fault trap: from arming to disarming, a processor fault abandons the innermost guarded
// unit of the program's thread (tk/guard.h) instead of ending the program. Until a report
// procedure is set the trap goes on silently; from then on the report process shows the error
// report first. Where the program cannot go on behind a fault (another thread's fault, an
// allocator left locked), it ends with exit code 0 once the report has been answered.
#pragma once
#include <cstdint>
#include <string_view>

// What runs at the guard when the user answered the report with a restart.
using RestartProcedure = void (*)();

// Installs the trap for the process, the calling thread being the program's own, in silent
// mode with count 0, and starts the report process.
void ArmFaultTrap();
// From now on every trapped fault is reported (fault/report_process.h); `restart` runs at the
// guard when the user asked for a restart.
void SetFaultReport(RestartProcedure restart);
// From here on a fault ends the process with exit code 0, neither counted nor reported. Waits
// while another thread's fault is being reported (that report ends the process).
void DisarmFaultTrap();

// Faults trapped since arming, silent ones and those on other threads included.
int32_t ErrorCount();
// The text for the last fault's code: "No Error" before the first.
std::string_view FaultDescription();
// The statement number of the last fault, bits 0-23 of the line snapshot.
int32_t FaultLine();

// This executable shows the reports when started with kReportProcessArgument
// (fault/report_messages.h): the trap starts it at arming. Without this no report is shown.
void ServeReportsFromThisExecutable();

// In the report process: takes over the values of a fault of the program.
void AdoptFault(int32_t errorCount, uint32_t code, int32_t line);
