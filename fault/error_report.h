// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The German error report for the last fault (ErrorCount, FaultDescription, FaultLine): asks
// whether to restart and whether to send a mail, and hands the mail to the mail program.
// Returns 1 when the user asked for a restart, 0 otherwise. It runs in the report process.
int32_t ErrorReport();
