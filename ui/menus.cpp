// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menus.h"

#include "program/ids.h"
#include "program/program.h"
#include "tk/menus.h"
#include "tk/windows.h"
#include "ui/info_window.h"

namespace {

// Builds the menu bar and the tray popup and turns their commands into actions. Menu items and
// shortcuts share command ids, so a click and a key press mean the same to OnMenuCommand.
// BuildMenus needs the main window to exist, since the bar and the shortcuts are attached to it.
constexpr int kKeyEscape = 27;

void AddMenuBar() {
    if (!tk::CreateMenuBar(kMenuBar, kMainWindow)) return;
    tk::MenuAddTitle(kMenuBar, "Programm");
    // The text after the tab only displays the shortcut; BindShortcuts is what ties the key to the
    // command.
    tk::MenuAddItem(kMenuBar, kCommandSettings, "Einstellungen\tStrg+E");
    tk::MenuAddItem(kMenuBar, kCommandQuit, "Beenden\tEsc");
    tk::MenuAddTitle(kMenuBar, "Extra");
    tk::MenuAddItem(kMenuBar, kCommandRestart, "Neu starten");
    tk::MenuAddItem(kMenuBar, kCommandRefresh, "Aktualisierung");
    tk::MenuAddTitle(kMenuBar, "Hilfe");
    tk::MenuAddItem(kMenuBar, kCommandInfo, "Informationen\tStrg+I");
}

void AddTrayMenu() {
    if (!tk::CreatePopupMenu(kTrayMenu)) return;
    tk::MenuAddItem(kTrayMenu, kCommandShow, "Anzeigen");
    tk::MenuAddItem(kTrayMenu, kCommandHide, "Verstecken");
    tk::MenuAddItem(kTrayMenu, kCommandTrayQuit, "Beenden");
}

void SetItemPictures() {
    tk::MenuSetItemPicture(kMenuBar, kCommandSettings, kImageSettings);
    tk::MenuSetItemPicture(kMenuBar, kCommandQuit, kImageQuit);
    tk::MenuSetItemPicture(kMenuBar, kCommandRestart, kImageRestart);
    tk::MenuSetItemPicture(kMenuBar, kCommandRefresh, kImageRestart);
    tk::MenuSetItemPicture(kMenuBar, kCommandInfo, kImageInfo);
    tk::MenuSetItemPicture(kTrayMenu, kCommandShow, kImageShow);
    tk::MenuSetItemPicture(kTrayMenu, kCommandHide, kImageHide);
    tk::MenuSetItemPicture(kTrayMenu, kCommandTrayQuit, kImageQuit);
}

void BindShortcuts() {
    tk::BindShortcut(kMainWindow, tk::kKeyCtrl + 'E', kCommandSettings);
    tk::BindShortcut(kMainWindow, kKeyEscape, kCommandQuit);
    tk::BindShortcut(kMainWindow, tk::kKeyCtrl + 'I', kCommandInfo);
}

}  // namespace

void BuildMenus() {
    AddMenuBar();
    AddTrayMenu();
    // Pictures are assigned by menu and command id, so the items have to be added first.
    SetItemPictures();
    // Nothing ever enables these two: their commands have no action.
    tk::MenuDisableItem(kMenuBar, kCommandSettings);
    tk::MenuDisableItem(kMenuBar, kCommandRefresh);
    BindShortcuts();
}

void OnMenuCommand(int32_t commandId) {
    switch (commandId) {
        case kCommandQuit:
        case kCommandTrayQuit:
            // Only sets the flag; nothing is closed or freed here.
            Quit = 1;
            break;
        case kCommandRestart:
            RestartProgram();
            break;
        case kCommandInfo:
            // Choosing this again while the window is open closes and rebuilds it.
            OpenInfoWindow();
            break;
        case kCommandShow:
            ShowMainWindow();
            break;
        case kCommandHide:
            HideMainWindow();
            break;
        // The settings and refresh commands end here. Ctrl+E stays bound although its menu item is
        // disabled, so a settings command that still arrives does nothing.
        default:
            break;
    }
}

void ShowMainWindow() {
    tk::ShowWindowInFormerState(kMainWindow);
}

void HideMainWindow() {
    tk::HideWindow(kMainWindow);
}
