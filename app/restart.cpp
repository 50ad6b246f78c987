/*
 * Launches the program named by CompanionName, then ends this one through OrderlyEnd.
 */
#include "app/build_settings.h"
#include "app/program.h"
#include "tk/shell.h"

void RestartProgram() {
    tk::LaunchProgram(CompanionName);
    OrderlyEnd();
}
