#include "app/startup.h"

#include "app/build_settings.h"
#include "app/ids.h"
#include "app/image_table.h"
#include "app/program.h"
#include "app/version_text.h"
#include "catalogue/load_catalogue.h"
#include "tk/application.h"
#include "tk/files.h"
#include "tk/list.h"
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
    LoadImageTable();
    ExecutableSize = tk::FileSize(ExecutableName);
    VersionText = MakeVersionText(ExecutableSize);
    if (!OpenMainWindow()) OrderlyEnd();
    AddMainControls();
    BuildMenus();
    CreateStatusBar();
    tk::StatusBarSetText(kStatusBar, 0, "Status: Laden");
    tk::StatusBarSetIcon(kStatusBar, 0, kImageLoading);
    tk::StatusBarSetText(kStatusBar, 1, CountText("Insgesamt: "));
    AddTrayIcon();
    LoadCatalogue();
    tk::StatusBarSetText(kStatusBar, 0, "Status: Fertig");
    tk::StatusBarSetIcon(kStatusBar, 0, kImageDone);
    tk::StatusBarSetText(kStatusBar, 1, CountText("Anzahl: "));
}
