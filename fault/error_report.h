// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The German error report the trap runs for every fault once the catalogue is loaded: asks
// whether to restart and whether to send a mail, hands the mail to the mail program, then
// restarts (does not return) or returns 0.
int32_t ErrorReport();
