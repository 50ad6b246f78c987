// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/fault_trap.h"
#include "program/program.h"
#include "tk/application.h"
#include "tk/files.h"
#include "tk/guard.h"
#include "tk/pictures.h"
#include "tk/tray.h"
#include "tk/windows.h"

int32_t Quit = 0;
int32_t CurrentEventCode = 0;
int32_t ExecutableSize = 0;
std::string VersionText;

void OrderlyEnd() {
    // The icons go while the trap is still armed: a fault in their removal abandons only this
    // step, and the rest of the ending still runs.
    tk::Guarded([] { tk::RemoveAllTrayIcons(); });
    DisarmFaultTrap();
    tk::ReleaseAllPictures();
    tk::CloseAllWindows();
    tk::CloseAllFiles();
    tk::EndProcess(0);
}
