// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <csignal>

#include "app/image_table.h"
#include "app/version_text.h"
#include "catalogue/load_catalogue.h"
#include "fault/fault_trap.h"
#include "program/build_settings.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/application.h"
#include "tk/files.h"
#include "tk/guard.h"
#include "tk/list.h"
#include "tk/one_program.h"
#include "tk/status_bar.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/tray.h"

namespace {

std::string CountText(const char* label) {
    return label + DecimalText(tk::ListRowCount(kAbbreviationList)) + " Abkürzungen";
}

}  // namespace

void StartUp(int& argc, char** argv) {
    // A reader of the program's output that went away makes a write fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (!tk::Init(argc, argv)) OrderlyEnd();
    tk::CloseOnEndSignals();
    ArmFaultTrap();
    // Each step runs under its own guard: a fault abandons that step and start-up goes on.
    bool only = true;
    tk::Guarded([&] { only = tk::ClaimOnlyProgram(kMainWindow, kCommandShow, kSearchField); });
    // The user's program is running already and has been asked to show its window.
    if (!only) OrderlyEnd();
    tk::Guarded([] { LoadImageTable(); });
    tk::Guarded([] {
        ExecutableSize = tk::FileSize(ExecutableName);
        VersionText = MakeVersionText(ExecutableSize);
    });
    bool opened = false;
    tk::Guarded([&] { opened = OpenMainWindow(); });
    if (!opened) OrderlyEnd();
    tk::Guarded([] { AddMainControls(); });
    tk::Guarded([] { BuildMenus(); });
    tk::Guarded([] { CreateStatusBar(); });
    tk::Guarded([] {
        tk::StatusBarSetText(kStatusBar, 0, "Status: Laden");
        tk::StatusBarSetIcon(kStatusBar, 0, kImageLoading);
        tk::StatusBarSetText(kStatusBar, 1, CountText("Insgesamt: "));
    });
    tk::Guarded([] { AddTrayIcon(); });
    tk::Guarded([] { LoadCatalogue(); });
    SetFaultReport(RestartProgram);
    tk::Guarded([] {
        tk::StatusBarSetText(kStatusBar, 0, "Status: Fertig");
        tk::StatusBarSetIcon(kStatusBar, 0, kImageDone);
        tk::StatusBarSetText(kStatusBar, 1, CountText("Anzahl: "));
    });
}
