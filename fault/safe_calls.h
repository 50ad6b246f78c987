// SPDX-License-Identifier: GPL-3.0-or-later
// Safe calls (tk/guard.h): a fault inside a call that the program made into the layer, or into
// a library function listed with them, abandons that call only. It returns its failure result,
// after the report has run, and the caller's next statement runs. Nothing is done for a call
// until a fault hits it; faults outside every safe call go to the unit's guard.
#pragma once
#include <cstdint>

// At arming, outside any handler: takes in the layer's table.
void PrepareSafeCalls();
void ForgetSafeCalls();

// In the handler, after the stack was captured: when the fault lies inside a safe call made
// after the guard whose frame is at `guardFrame`, changes the signal context so that the
// innermost such call returns as soon as the handler does. False when there is none.
bool ResumeAtSafeCall(void* signalContext, uint64_t guardFrame);
