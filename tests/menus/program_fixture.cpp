// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <filesystem>

#include "app/event_loop.h"
#include "app/startup.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/events.h"
#include "tk/menus.h"
#include "tk/testing.h"

namespace menus_test {

namespace {

// Prepares a temporary folder with one plain-coloured picture per image id, makes it the working
// directory, and starts the program there. After that, tests look up menu items by command id and
// drain the event queue through DispatchQueuedEvents. Draining works by triggering an item in an
// extra popup menu, so StartProgram must have created that menu first.
constexpr const char* kPictureFiles[12] = {
    "Symbole/Fertig.ico",       "Symbole/Laden.ico",       "Symbole/Suchen.ico",
    "Bilder/Anzeigen.bmp",      "Bilder/Beenden.bmp",      "Bilder/Einstellungen.bmp",
    "Bilder/Informationen.bmp", "Bilder/Neu starten.bmp",  "Bilder/Verstecken.bmp",
    "Symbole/Abkürzung.ico",    "Symbole/Tarvisto-16.ico", "Bilder/Banner.bmp",
};

constexpr int kSentinelMenu = 90;
constexpr int kSentinelCommand = 990;

}  // namespace

// Each id gets its own colour: 1 gives (20, 235, 60) and 12 gives (240, 15, 60). An id of 13 would
// push red to 260, beyond the range of a byte.
QRgb PictureColour(int imageId) {
    return qRgb(20 * imageId, 255 - 20 * imageId, 60);
}

void StartProgram(const std::set<std::string>& without) {
    // Static, so the folder lasts until the process ends; the program keeps running in it.
    static QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("Symbole");
    QDir(folder.path()).mkpath("Bilder");
    for (int id = 1; id <= 12; ++id) {
        // Image ids start at 1 and the table at 0, so its order fixes which file gets which id's
        // colour.
        const std::string file = kPictureFiles[id - 1];
        if (without.count(file)) continue;
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(PictureColour(id));
        const bool icon = file.ends_with(".ico");
        ASSERT_TRUE(
            picture.save(folder.path() + "/" + QString::fromStdString(file), icon ? "ICO" : "BMP"))
            << file;
    }
    std::filesystem::current_path(folder.path().toStdString());

    // A Qt application object needs argc and argv to stay valid for as long as it lives, hence the
    // static storage.
    static int argc = 1;
    static char name[] = "menus_test";
    static char* argv[] = {name, nullptr};
    StartUp(argc, argv);

    tk::CreatePopupMenu(kSentinelMenu);
    tk::MenuAddItem(kSentinelMenu, kSentinelCommand, "sentinel");
}

// Searches the bar's lists first and the tray menu second, and returns the first match, or null if
// no item carries the id.
QAction* MenuItem(int commandId) {
    std::vector<QAction*> all;
    for (QAction* title : tk::testing::MenuBar(kMainWindow)->actions())
        for (QAction* item : title->menu()->actions())
            all.push_back(item);
    for (QAction* item : tk::testing::Menu(kTrayMenu)->actions())
        all.push_back(item);
    for (QAction* item : all)
        if (item->data().toInt() == commandId) return item;
    return nullptr;
}

std::vector<SeenEvent> DispatchQueuedEvents() {
    // WaitEvent would block on an empty queue. The sentinel guarantees one event to wait for, and
    // its arrival marks the end.
    tk::testing::Menu(kSentinelMenu)->actions().front()->trigger();
    std::vector<SeenEvent> seen;
    for (;;) {
        CurrentEventCode = tk::WaitEvent();
        // The sentinel is neither recorded nor dispatched, so the program does not see it.
        if (CurrentEventCode == tk::kEventMenu && tk::EventItemId() == kSentinelCommand)
            return seen;
        seen.push_back({CurrentEventCode, tk::EventItemId()});
        DispatchEvent(CurrentEventCode);
    }
}

bool SawMenuCommand(const std::vector<SeenEvent>& events, int32_t commandId) {
    for (const SeenEvent& e : events)
        if (e.code == tk::kEventMenu && e.item == commandId) return true;
    return false;
}

bool SawEvent(const std::vector<SeenEvent>& events, int32_t code) {
    for (const SeenEvent& e : events)
        if (e.code == code) return true;
    return false;
}

}  // namespace menus_test
