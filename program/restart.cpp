// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/build_settings.h"
#include "program/program.h"
#include "tk/guard.h"
#include "tk/shell.h"

void RestartProgram() {
    // A fault inside the launch abandons only the launch: the program ends all the same, as it
    // does when the launch fails.
    tk::Guarded([] { tk::LaunchProgram(CompanionName); });
    OrderlyEnd();
}
