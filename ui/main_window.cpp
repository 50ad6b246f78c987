// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "catalogue/match_colours.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/accessibility.h"
#include "tk/controls.h"
#include "tk/list.h"
#include "tk/status_bar.h"
#include "tk/windows.h"

namespace {

// Builds the main window with its search controls, abbreviation list and status bar, and refits it
// when the size changes. OpenMainWindow has to come first, because AddMainControls measures the
// window to place the controls. LayOutMainWindow then works on the controls created there; only
// the two frames and the list stretch, the others keep their size.
constexpr const char* kListHintText =
    "Hier werden alle Abkürzungen und deren Beschreibungen aufgelistet.";

// What a screen reader needs beyond the controls' own texts.
void DescribeMainControls() {
    // The edit field has no text of its own to announce, so it borrows the label's.
    tk::SetControlLabel(kSearchLabel, kSearchField);
    tk::SetControlName(kAbbreviationList, "Abkürzungen");
    tk::SetControlDescription(kAbbreviationList, kListHintText);
    tk::ListSetMarkDescription(kAbbreviationList, kMatchText, kMatchBackground, "Treffer");
}

}  // namespace

bool OpenMainWindow() {
    tk::SetApplicationIcon("Tarvisto.ico");
    return tk::OpenWindow(kMainWindow, tk::WindowStyle::Sizable, 500, 290,
                          "Tarvisto " + VersionText);
}

void AddMainControls() {
    // With a layout size of 500 x 290 the list frame is 480 x 150 and the list 420 x 100, which
    // leaves 10 pixels between them at the right and bottom.
    const int w = tk::WindowLayoutWidth(kMainWindow);
    const int h = tk::WindowLayoutHeight(kMainWindow);
    tk::AddGroupFrame(kSearchFrame, 10, 10, w - 20, 70, "Suchen");
    tk::AddPicture(kSearchPicture, 20, 30, kImageSearch);
    tk::AddStaticText(
        kSearchHint, 60, 30, 400, 20,
        "Schreiben Sie in dieser Eingabe Ihre Abkürzung ein, die Sie suchen möchten.");
    tk::AddStaticText(kSearchLabel, 60, 50, 50, 20, "Suchwort:");
    tk::AddEditField(kSearchField, 120, 50, 100, 20);
    tk::AddButton(kSearchButton, 230, 50, 100, 20, "Suchen");
    tk::AddGroupFrame(kListFrame, 10, 90, w - 20, h - 140, "Abkürzungen");
    tk::AddList(kAbbreviationList, 60, 130, w - 80, h - 190, "Abkürzung", 100);
    tk::ListAddColumn(kAbbreviationList, "Beschreibung", 290);
    tk::AddStaticText(kListHint, 60, 110, 400, 20, kListHintText);
    tk::AddPicture(kListPicture, 20, 110, kImageAbbreviation);
    // Comes last because it refers to controls by id.
    DescribeMainControls();
}

void CreateStatusBar() {
    if (!tk::CreateStatusBar(kStatusBar, kMainWindow)) return;
    tk::StatusBarAddField(kStatusBar, 100);
    tk::StatusBarAddField(kStatusBar, 200);
}

void LayOutMainWindow() {
    const int w = tk::WindowLayoutWidth(kMainWindow);
    const int h = tk::WindowLayoutHeight(kMainWindow);
    // The margins repeat those in AddMainControls; change both together, or the controls jump at
    // the first resize.
    tk::ResizeControl(kSearchFrame, tk::kKeep, tk::kKeep, w - 20, tk::kKeep);
    tk::ResizeControl(kListFrame, tk::kKeep, tk::kKeep, w - 20, h - 140);
    tk::ResizeControl(kAbbreviationList, tk::kKeep, tk::kKeep, w - 80, h - 190);
}
