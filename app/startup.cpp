// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/image_table.h"
#include "app/version_text.h"
#include "catalogue/load_catalogue.h"
#include "fault/error_report.h"
#include "fault/fault_trap.h"
#include "fault/guard.h"
#include "program/build_settings.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/application.h"
#include "tk/files.h"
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
    if (!tk::Init(argc, argv)) OrderlyEnd();
    tk::CloseOnEndSignals();
    ArmFaultTrap();
    // Each step runs under its own guard: a fault abandons that step and start-up goes on.
    bool only = true;
    RunGuarded([&] { only = tk::ClaimOnlyProgram(kMainWindow, kCommandShow, kSearchField); });
    // The user's program is running already and has been asked to show its window.
    if (!only) OrderlyEnd();
    RunGuarded([] { LoadImageTable(); });
    RunGuarded([] {
        ExecutableSize = tk::FileSize(ExecutableName);
        VersionText = MakeVersionText(ExecutableSize);
    });
    bool opened = false;
    RunGuarded([&] { opened = OpenMainWindow(); });
    if (!opened) OrderlyEnd();
    RunGuarded([] { AddMainControls(); });
    RunGuarded([] { BuildMenus(); });
    RunGuarded([] { CreateStatusBar(); });
    RunGuarded([] {
        tk::StatusBarSetText(kStatusBar, 0, "Status: Laden");
        tk::StatusBarSetIcon(kStatusBar, 0, kImageLoading);
        tk::StatusBarSetText(kStatusBar, 1, CountText("Insgesamt: "));
    });
    RunGuarded([] { AddTrayIcon(); });
    RunGuarded([] { LoadCatalogue(); });
    SetFaultReport(ErrorReport);
    RunGuarded([] {
        tk::StatusBarSetText(kStatusBar, 0, "Status: Fertig");
        tk::StatusBarSetIcon(kStatusBar, 0, kImageDone);
        tk::StatusBarSetText(kStatusBar, 1, CountText("Anzahl: "));
    });
}
