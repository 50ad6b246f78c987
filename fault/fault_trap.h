// SPDX-License-Identifier: GPL-3.0-or-later
// The fault trap: from arming to disarming, a processor fault on the program's thread abandons
// the safe call (fault/safe_calls.h) or else the unit of work that was running (fault/guard.h)
// instead of ending the program. Until a report procedure is set the trap goes on silently;
// from then on the report runs first.
#pragma once
#include <cstdint>
#include <string_view>

using FaultReportProcedure = int32_t (*)();

// Installs the trap for the calling thread, the program's own, in silent mode; count 0.
void ArmFaultTrap();
// From now on every trapped fault runs `report` at its guard before anything goes on.
void SetFaultReport(FaultReportProcedure report);
// Puts back the fault handling that was in force before arming.
void DisarmFaultTrap();

// Faults trapped since arming, silent ones and those on other threads included.
int32_t ErrorCount();
// The Windows exception code of the last fault; 0 before the first.
uint32_t LastFaultCode();
// The text for the last fault's code: "No Error" before the first.
std::string_view FaultDescription();
// The statement number of the last fault, bits 0-23 of the line snapshot.
int32_t FaultLine();
// The statement number of the statement that calls it.
uint32_t CurrentLine();
