// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tray.h"

#include "program/ids.h"
#include "program/program.h"
#include "tk/events.h"
#include "tk/menus.h"
#include "tk/tray.h"
#include "tk/windows.h"
#include "ui/menus.h"

void AddTrayIcon() {
    // Refused without image 11 or without a tray; the tooltip then goes nowhere.
    tk::AddTrayIcon(kTrayIcon, kMainWindow, kImageTray);
    tk::SetTrayTooltip(kTrayIcon, "Tarvisto " + VersionText);
    // Panels that draw the menu themselves show menu 1 as the icon's own.
    tk::SetTrayMenu(kTrayIcon, kTrayMenu);
}

void OnTrayEvent(int32_t type) {
    if (type == tk::kTrayRightUp) {
        // Even while hidden, so the menu belongs to the program's foreground window.
        tk::SetForegroundWindow(kMainWindow);
        tk::ShowPopupMenuAtPointer(kTrayMenu);
    } else if (type == tk::kTrayLeftUp) {
        ShowMainWindow();
    }
}
