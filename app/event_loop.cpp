// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/event_loop.h"

#include "catalogue/search.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/events.h"
#include "tk/guard.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/tray.h"

namespace {

void OnControlEvent(int32_t control, int32_t type) {
    if ((control == kSearchField && type == tk::kControlTextChanged) || control == kSearchButton)
        RunSearch();
    else if (control == kInfoHomepageLink || control == kInfoMailLink ||
             control == kInfoCloseButton)
        OnInfoControl(control);
}

}  // namespace

void DispatchEvent(int32_t code) {
    // Every check is made for every event, in this order.
    if (code == tk::kEventSize) LayOutMainWindow();
    if (code == tk::kEventTray) OnTrayEvent(tk::EventType());
    if (code == tk::kEventMenu) OnMenuCommand(tk::EventItemId());
    if (code == tk::kEventControl) OnControlEvent(tk::EventControlId(), tk::EventType());
    if (code == tk::kEventClose) Quit = 1;
}

void RunEventLoop() {
    while (Quit != 1) {
        // One event is one unit: a fault abandons it and the loop waits for the next.
        tk::Guarded([] {
            CurrentEventCode = tk::WaitEvent();
            DispatchEvent(CurrentEventCode);
        });
    }
    OrderlyEnd();
}
