// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compile_time.h"

// Written anew at every build; this is the only file that includes it, so only it recompiles.
#include "compile_time_value.h"

const int64_t CompileTime = kBuildWallClockSeconds;
