// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/info_window.h"

#include <string>

#include "program/build_settings.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/controls.h"
#include "tk/shell.h"
#include "tk/windows.h"
#include "ui/compile_time.h"
#include "ui/date_mask.h"

namespace {

// Shows the information window and answers its controls. OpenInfoWindow builds the window and
// disables the main one, so the two behave like a dialog and its owner. CloseInfoWindow reverses
// this, and OnInfoControl calls it for the close button and hands the links' addresses on to be
// opened.
constexpr const char* kCompileTimeMask = "%hh:%ii:%ss Uhr - %dd.%mm.%yyyy";

void AddInfoTexts() {
    // Ids 12 to 20; 14 is not used.
    tk::AddStaticText(12, 10, 60, 300, 20, "Programm:\t\tTarvisto");
    tk::AddStaticText(13, 10, 80, 250, 20, "Version:\t\t\t" + VersionText);
    tk::AddStaticText(15, 10, 120, 250, 20, "Sprache:\t\tDeutsch");
    tk::AddStaticText(16, 10, 140, 250, 20,
                      "Kompilierung:\t\t" + FormatDate(kCompileTimeMask, CompileTime));
    tk::AddStaticText(17, 10, 160, 250, 20, "Hersteller:\t\tVelquist");
    tk::AddStaticText(18, 10, 180, 250, 20, "Programmierbeginn:\t08.07.2007");
    // The links that OpenInfoWindow adds at the same heights, 200 and 220, stand beside these two
    // labels.
    tk::AddStaticText(19, 10, 200, 250, 20, "Homepage:");
    tk::AddStaticText(20, 10, 220, 250, 20, "E-Mail-Adresse:");
}

}  // namespace

void OpenInfoWindow() {
    // A window left open is closed first, so its id is free again.
    if (tk::WindowExists(kInfoWindow)) tk::CloseWindow(kInfoWindow);
    // Returning here leaves the main window enabled when there is nothing to close.
    if (!tk::OpenWindow(kInfoWindow, tk::WindowStyle::Fixed, 300, 270, "Informationen")) return;
    tk::AddPicture(kInfoBanner, 0, 0, kImageBanner);
    AddInfoTexts();
    tk::AddLink(kInfoHomepageLink, 130, 200, 250, 20, HomepageAddress, true);
    tk::AddLink(kInfoMailLink, 130, 220, 250, 20, ReportAddress, true);
    tk::AddButton(kInfoCloseButton, 190, 240, 100, 20, "Schließen");
    tk::EnableWindow(kMainWindow, false);
}

void OnInfoControl(int32_t controlId) {
    if (controlId == kInfoHomepageLink) tk::OpenAddress(HomepageAddress);
    if (controlId == kInfoMailLink) tk::OpenAddress(std::string("mailto:") + ReportAddress);
    if (controlId == kInfoCloseButton) CloseInfoWindow();
}

void CloseInfoWindow() {
    // Enabled before the close, so the main window can already accept activation.
    tk::EnableWindow(kMainWindow, true);
    tk::CloseWindow(kInfoWindow);
}
