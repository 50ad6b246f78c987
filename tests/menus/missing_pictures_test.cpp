// SPDX-License-Identifier: GPL-3.0-or-later
// Menu items whose picture file is missing: started in a folder without "Neu starten.bmp" and
// "Beenden.bmp", the items that share those images have none, the others keep theirs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "program/ids.h"
#include "program_fixture.h"
#include "tk/testing.h"

using menus_test::MenuItem;

namespace {

TEST(MissingPictures, LeaveTheirItemsWithoutAPicture) {
    menus_test::StartProgram({"Bilder/Neu starten.bmp", "Bilder/Beenden.bmp"});
    for (int id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(MenuItem(id), nullptr);
        const bool missing = id == 2 || id == 3 || id == 4 || id == 8;
        EXPECT_EQ(MenuItem(id)->icon().isNull(), missing);
    }
    // The items work as usual.
    MenuItem(kCommandHide)->trigger();
    MenuItem(kCommandTrayQuit)->trigger();
    const std::vector<menus_test::SeenEvent> events = menus_test::DispatchQueuedEvents();
    EXPECT_TRUE(menus_test::SawMenuCommand(events, kCommandHide));
    EXPECT_TRUE(menus_test::SawMenuCommand(events, kCommandTrayQuit));
}

}  // namespace
