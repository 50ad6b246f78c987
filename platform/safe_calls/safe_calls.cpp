// SPDX-License-Identifier: GPL-3.0-or-later
// The table of tk/guard.h: every operation of the layer that the program calls, with what it
// returns when a fault abandons it, and memmem, the search's substring search.
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/paint_guard.h"
#include "tk/accessibility.h"
#include "tk/application.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/files.h"
#include "tk/guard.h"
#include "tk/list.h"
#include "tk/menus.h"
#include "tk/one_program.h"
#include "tk/pictures.h"
#include "tk/shell.h"
#include "tk/status_bar.h"
#include "tk/tray.h"
#include "tk/windows.h"

namespace tk {

namespace {

template <class... Arguments>
SafeCall Returning(void (*function)(Arguments...)) {
    return {reinterpret_cast<const void*>(function), {0, 0}, false};
}

// Only results that come back in registers can be made up at a safe point; a call that
// returns in memory (tk::ListColumn) stays under the unit's guard.
template <class Result, class... Arguments>
SafeCall Returning(Result (*function)(Arguments...), Result failure = Result{}) {
    static_assert(std::is_integral_v<Result> || std::is_enum_v<Result> ||
                      std::is_pointer_v<Result> || std::is_same_v<Result, std::string_view>,
                  "the result does not come back in registers");
    SafeCall call{reinterpret_cast<const void*>(function), {0, 0}, false};
    if constexpr (std::is_same_v<Result, std::string_view>) {
        call.result[0] = failure.size();
        call.result[1] = reinterpret_cast<uint64_t>(failure.data());
    } else if constexpr (std::is_pointer_v<Result>) {
        call.result[0] = reinterpret_cast<uint64_t>(failure);
    } else {
        call.result[0] = static_cast<uint64_t>(failure);
    }
    return call;
}

SafeCall ReportingLater(SafeCall call) {
    call.reportLater = true;
    return call;
}

}  // namespace

SafeCallTable SafeCalls() {
    // EndProcess does not return, so a fault in it has nothing to return to.
    static const SafeCall calls[] = {
        Returning(&Init),
        Returning(&CloseOnEndSignals),
        // Abandoned, the claim leaves the program running without the lock.
        Returning(&ClaimOnlyProgram, true),
        Returning(&AddGroupFrame),
        Returning(&AddPicture),
        Returning(&AddStaticText),
        Returning(&AddEditField),
        Returning(&AddButton),
        Returning(&AddLink),
        Returning(&ResizeControl),
        Returning(&ControlTextWindows1252),
        Returning(&WaitEvent),
        Returning(&EventWindowId),
        Returning(&EventControlId),
        Returning(&EventItemId),
        Returning(&EventType),
        Returning(&FileOpen),
        Returning(&FileRead),
        Returning(&FileLength),
        Returning(&FileClose),
        Returning(&CloseAllFiles),
        Returning(&FileSize, -1),
        Returning(&AddList),
        Returning(&ListAddColumn),
        Returning(&ListReserve),
        Returning(&ListAddRow),
        Returning(&ListAddRowCells),
        Returning(&ListRowCount),
        Returning(&ListCellText),
        Returning(&ListSetCellColour),
        Returning(&ListSetRowColours),
        Returning(&ListSetAllRowsColours),
        Returning(&ListBringIntoView),
        Returning(&CreateMenuBar),
        Returning(&CreatePopupMenu),
        Returning(&MenuAddTitle),
        Returning(&MenuAddItem),
        Returning(&MenuSetItemPicture),
        Returning(&MenuDisableItem),
        Returning(&BindShortcut),
        Returning(&ShowPopupMenuAtPointer),
        Returning(&LoadPicture),
        Returning(&HasPicture),
        Returning(&ReleaseAllPictures),
        Returning(&LaunchProgram),
        Returning(&OpenAddress),
        Returning(&AskYesNo, Answer::No),
        Returning(&CreateStatusBar),
        Returning(&StatusBarAddField),
        Returning(&StatusBarSetText),
        Returning(&StatusBarSetIcon),
        Returning(&AddTrayIcon),
        Returning(&SetTrayTooltip),
        Returning(&SetTrayMenu),
        Returning(&RemoveAllTrayIcons),
        Returning(&OpenWindow),
        Returning(&WindowExists),
        Returning(&WindowLayoutWidth),
        Returning(&WindowLayoutHeight),
        Returning(&ShowWindowInFormerState),
        Returning(&HideWindow),
        Returning(&EnableWindow),
        Returning(&SetForegroundWindow),
        Returning(&CloseWindow),
        Returning(&CloseAllWindows),
        Returning(&SetApplicationIcon),
        Returning(&SetControlLabel),
        Returning(&SetControlName),
        Returning(&SetControlDescription),
        Returning(&ListSetMarkDescription),
        Returning(&Announce),
        // The search calls it on the list's bytes; no hit is what it returns when it fails.
        Returning(&memmem),
        ReportingLater(Returning(&detail::RunPaint)),
    };
    return {calls, static_cast<int>(std::size(calls))};
}

}  // namespace tk
