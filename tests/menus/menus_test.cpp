// SPDX-License-Identifier: GPL-3.0-or-later
// The menus, shortcuts and tray commands of the program on Qt's offscreen platform, driven
// through its own start-up, event queue and dispatch.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "program/ids.h"
#include "program/program.h"
#include "program_fixture.h"
#include "tk/events.h"
#include "tk/testing.h"
#include "tk/windows.h"
#include "ui/info_window.h"
#include "ui/menus.h"
#include "ui/tray.h"

using menus_test::DispatchQueuedEvents;
using menus_test::MenuItem;
using menus_test::SawEvent;
using menus_test::SawMenuCommand;
using menus_test::WaitFor;

namespace {

// Drives the running program the way a user would, with clicks and keys sent to real Qt widgets,
// or by calling its menu and tray handlers directly. Input only queues events;
// DispatchQueuedEvents then hands them to the program and returns what it saw, so a test can check
// both the command raised and its effect. The program is started once and shared by the tests, as
// are the global Quit and the window state. Each test therefore depends on SetUp and TearDown, and
// on its own tidying up, to leave a known state.
QWidget* Main() {
    return tk::testing::Window(kMainWindow);
}

std::string Text(const QAction* action) {
    return action->text().toStdString();
}

// Samples the middle of the 16 by 16 picture, away from its edges. The alpha byte is forced to
// opaque so that the value can equal one made by qRgb.
QRgb IconCentre(const QAction* action) {
    return action->icon().pixmap(16, 16).toImage().pixel(8, 8) | 0xFF000000u;
}

class Menus : public testing::Test {
  protected:
    // Runs once for the suite, since the start-up sequence may run only once per process. The
    // empty set means that no picture is left out.
    static void SetUpTestSuite() { menus_test::StartProgram({}); }

    // Brings back a visible, active main window whatever the previous test did to it. The order
    // matters: the window is shown before it is activated, and the queue is emptied last so that
    // events caused by these steps do not show up in the test.
    void SetUp() override {
        Quit = 0;
        tk::ShowWindowInFormerState(kMainWindow);
        Main()->showNormal();
        tk::SetForegroundWindow(kMainWindow);
        // Qt delivers window shortcuts only to an active window, so without this wait the key
        // tests could fail by timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        DispatchQueuedEvents();
    }

    void TearDown() override {
        // An information window left open would spoil the later checks that none exists.
        if (tk::WindowExists(kInfoWindow)) CloseInfoWindow();
        Quit = 0;
    }
};

TEST_F(Menus, BarHasTheTitlesAndItemsInOrder) {
    struct Expected {
        std::string title;
        std::vector<std::pair<int, std::string>> items;
    };
    const std::vector<Expected> expected = {
        {"Programm", {{1, "Einstellungen\tStrg+E"}, {2, "Beenden\tEsc"}}},
        {"Extra", {{3, "Neu starten"}, {4, "Aktualisierung"}}},
        {"Hilfe", {{5, "Informationen\tStrg+I"}}},
    };
    const QList<QAction*> titles = tk::testing::MenuBar(kMainWindow)->actions();
    // The sizes are asserted before the loops because the indexing below relies on equal lengths.
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(expected[t].title);
        EXPECT_EQ(Text(titles[t]), expected[t].title);
        ASSERT_NE(titles[t]->menu(), nullptr);
        const QList<QAction*> items = titles[t]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[t].items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The action's data holds the command id, which is also what MenuItem searches for.
            EXPECT_EQ(items[i]->data().toInt(), expected[t].items[i].first);
            EXPECT_EQ(Text(items[i]), expected[t].items[i].second);
        }
    }
}

TEST_F(Menus, TrayMenuHasItsThreeItems) {
    const QList<QAction*> items = tk::testing::Menu(kTrayMenu)->actions();
    ASSERT_EQ(items.size(), 3);
    const std::vector<std::pair<int, std::string>> expected = {
        {6, "Anzeigen"}, {7, "Verstecken"}, {8, "Beenden"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(items[i]->data().toInt(), expected[i].first);
        EXPECT_EQ(Text(items[i]), expected[i].second);
    }
}

TEST_F(Menus, HintsAreShownOnlyAndNoLabelHasAnAccessKey) {
    for (int id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        const QAction* item = MenuItem(id);
        ASSERT_NE(item, nullptr);
        // The key named after the tab is only text. If the action also had a Qt shortcut, the key
        // would be bound there as well as in the program's own handling.
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_FALSE(item->isCheckable());
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
    }
    for (QAction* title : tk::testing::MenuBar(kMainWindow)->actions())
        EXPECT_TRUE(QKeySequence::mnemonic(title->text()).isEmpty());
}

TEST_F(Menus, ItemsShowTheirPictures) {
    // Commands 2 and 8 share one picture, and so do 3 and 4, so eight items use six images.
    const std::vector<std::pair<int, int>> pictures = {
        {1, kImageSettings}, {2, kImageQuit}, {3, kImageRestart}, {4, kImageRestart},
        {5, kImageInfo},     {6, kImageShow}, {7, kImageHide},    {8, kImageQuit}};
    for (auto [command, image] : pictures) {
        SCOPED_TRACE(command);
        // Fatal on purpose, as an icon without a picture has no pixel for IconCentre to read.
        ASSERT_FALSE(MenuItem(command)->icon().isNull());
        EXPECT_EQ(IconCentre(MenuItem(command)), menus_test::PictureColour(image));
    }
}

TEST_F(Menus, SettingsAndRefreshAreDisabledForGood) {
    for (int id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MenuItem(id)->isEnabled(), id != 1 && id != 4);
    }
    // A click on the dimmed item chooses nothing.
    QMenu* programm = tk::testing::MenuBar(kMainWindow)->actions().front()->menu();
    // The menu has to be open on screen before the click, since actionGeometry and the mouse
    // position refer to the laid-out popup.
    programm->popup(Main()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(programm));
    QTest::mouseClick(programm, Qt::LeftButton, {}, programm->actionGeometry(MenuItem(1)).center());
    programm->hide();
    EXPECT_FALSE(SawMenuCommand(DispatchQueuedEvents(), 1));
}

TEST_F(Menus, ChoosingAnItemRaisesItsCommand) {
    // Index 2 is the third title, "Hilfe"; its only item is command 5.
    QMenu* hilfe = tk::testing::MenuBar(kMainWindow)->actions()[2]->menu();
    hilfe->popup(Main()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hilfe));
    QTest::mouseClick(hilfe, Qt::LeftButton, {}, hilfe->actionGeometry(MenuItem(5)).center());
    const std::vector<menus_test::SeenEvent> events = DispatchQueuedEvents();
    EXPECT_TRUE(SawMenuCommand(events, 5));
    // The window is opened by the dispatch, not by the click itself.
    EXPECT_TRUE(tk::WindowExists(kInfoWindow));
}

TEST_F(Menus, EscEndsTheProgramWhicheverControlHasTheFocus) {
    // A text field, a list and a button each treat keys in their own way, so all three are tried.
    for (int control : {kSearchField, kAbbreviationList, kSearchButton}) {
        SCOPED_TRACE(control);
        // The previous pass has set Quit, so it must be cleared for this one to prove anything.
        Quit = 0;
        QWidget* widget = tk::testing::Control(control);
        widget->setFocus();
        ASSERT_TRUE(WaitFor([&] { return widget->hasFocus(); }));
        QTest::keyClick(widget, Qt::Key_Escape);
        const std::vector<menus_test::SeenEvent> events = DispatchQueuedEvents();
        EXPECT_TRUE(SawMenuCommand(events, kCommandQuit));
        EXPECT_EQ(Quit, 1);
    }
}

TEST_F(Menus, EscLeavesTheSearchTextAlone) {
    auto* field = qobject_cast<QLineEdit*>(tk::testing::Control(kSearchField));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "ABC");
    QTest::keyClick(field, Qt::Key_Escape);
    DispatchQueuedEvents();
    EXPECT_EQ(field->text().toStdString(), "ABC");
    EXPECT_EQ(Quit, 1);
    // The field belongs to the shared program, so the typed text must not reach the next test.
    field->clear();
}

TEST_F(Menus, CtrlEDoesNothing) {
    QWidget* field = tk::testing::Control(kSearchField);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    const std::vector<menus_test::SeenEvent> events = DispatchQueuedEvents();
    // The key still raises the command although its menu item is disabled; it is the handling that
    // has no visible effect.
    EXPECT_TRUE(SawMenuCommand(events, kCommandSettings));
    EXPECT_EQ(Quit, 0);
    EXPECT_TRUE(Main()->isVisible());
    EXPECT_FALSE(tk::WindowExists(kInfoWindow));
}

TEST_F(Menus, CtrlIRaisesTheInformationCommand) {
    QTest::keyClick(tk::testing::Control(kSearchField), Qt::Key_I, Qt::ControlModifier);
    const std::vector<menus_test::SeenEvent> events = DispatchQueuedEvents();
    EXPECT_TRUE(SawMenuCommand(events, kCommandInfo));
    EXPECT_TRUE(tk::WindowExists(kInfoWindow));
}

TEST_F(Menus, ShortcutsDoNothingWhileTheWindowIsHiddenOrDisabled) {
    struct Case {
        const char* what;
        void (*before)();
        void (*after)();
    };
    // Each row pairs a step that blocks the shortcuts with the step that undoes it, since the
    // window is shared with the other tests.
    const Case cases[] = {
        {"hidden", [] { HideMainWindow(); }, [] { ShowMainWindow(); }},
        {"disabled", [] { tk::EnableWindow(kMainWindow, false); },
         [] { tk::EnableWindow(kMainWindow, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        QTest::keyClick(Main(), Qt::Key_Escape);
        QTest::keyClick(Main(), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(Main(), Qt::Key_I, Qt::ControlModifier);
        const std::vector<menus_test::SeenEvent> events = DispatchQueuedEvents();
        // Undone only after the events have been collected, so that the block covers both the key
        // presses and the dispatch.
        c.after();
        EXPECT_FALSE(SawEvent(events, tk::kEventMenu));
        EXPECT_EQ(Quit, 0);
        EXPECT_FALSE(tk::WindowExists(kInfoWindow));
    }
}

TEST_F(Menus, QuitIsSetByBothBeendenCommandsOnly) {
    // Covers the eight menu commands and one unused number on either side of them.
    for (int32_t command = 0; command <= 9; ++command) {
        SCOPED_TRACE(command);
        // These two are left out, so the loop says nothing about them; the information command,
        // for one, opens a window.
        if (command == kCommandRestart || command == kCommandInfo) continue;
        Quit = 0;
        OnMenuCommand(command);
        // The conditional operator binds more loosely than ||, so this expects 1 for either quit
        // command and 0 otherwise.
        EXPECT_EQ(Quit, command == kCommandQuit || command == kCommandTrayQuit ? 1 : 0);
        // Undoes the hide command, which is among the numbers tried.
        ShowMainWindow();
    }
    // Once set it stays set, whatever follows.
    Quit = 0;
    OnMenuCommand(kCommandTrayQuit);
    OnMenuCommand(kCommandShow);
    OnTrayEvent(tk::kTrayLeftUp);
    EXPECT_EQ(Quit, 1);
}

TEST_F(Menus, HideAndShowKeepTheWindowsState) {
    struct Case {
        const char* what;
        void (*set)(QWidget*);
        bool (*check)(QWidget*);
    };
    const Case cases[] = {
        {"normal", [](QWidget* w) { w->showNormal(); },
         [](QWidget* w) { return !w->isMaximized() && !w->isMinimized(); }},
        {"maximised", [](QWidget* w) { w->showMaximized(); },
         [](QWidget* w) { return w->isMaximized(); }},
        {"minimised",
         [](QWidget* w) {
             w->showNormal();
             // showMinimized only adds to the present state, so without showNormal first the
             // window would still be marked maximised from the row before.
             w->showMinimized();
         },
         [](QWidget* w) { return w->isMinimized(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(Main());
        OnMenuCommand(kCommandHide);
        EXPECT_FALSE(Main()->isVisible());
        OnMenuCommand(kCommandShow);
        // Qt counts a minimised window as visible, so this holds in the third case too.
        EXPECT_TRUE(Main()->isVisible());
        EXPECT_TRUE(c.check(Main()));
        OnMenuCommand(kCommandHide);
        // The second round brings the window back by a left click on the tray icon, which must
        // restore the state just as the menu command does.
        OnTrayEvent(tk::kTrayLeftUp);
        EXPECT_TRUE(Main()->isVisible());
        EXPECT_TRUE(c.check(Main()));
    }
    Main()->showNormal();
}

TEST_F(Menus, DoubleClicksAddNothing) {
    // Hidden first, because a double click that wrongly showed the window would go unnoticed if it
    // were already visible.
    HideMainWindow();
    OnTrayEvent(tk::kTrayLeftDoubleClick);
    OnTrayEvent(tk::kTrayRightDoubleClick);
    EXPECT_FALSE(SawEvent(DispatchQueuedEvents(), tk::kEventMenu));
    EXPECT_FALSE(Main()->isVisible());
    ShowMainWindow();
}

// Right click: the popup opens at the pointer and the handler returns when it has closed.
class TrayPopup : public Menus {
  protected:
    // Runs `whileOpen` on the open popup, then OnTrayEvent's own return, and reports where the
    // popup stood.
    QPoint Open(void (*whileOpen)(QMenu*)) {
        QCursor::setPos(400, 300);
        // Stays at (-1, -1) if the popup was not seen open within the time WaitFor allows, which
        // then fails a position check.
        QPoint shownAt(-1, -1);
        QMenu* popup = tk::testing::Menu(kTrayMenu);
        // OnTrayEvent does not return while the popup is open, so the work on the popup has to be
        // scheduled beforehand and runs in the event loop inside that call. `whileOpen` must get
        // the popup closed, or the call would go on waiting.
        QTimer::singleShot(0, [&] {
            if (!WaitFor([&] { return popup->isVisible(); })) return;
            shownAt = popup->pos();
            whileOpen(popup);
        });
        OnTrayEvent(tk::kTrayRightUp);
        EXPECT_FALSE(popup->isVisible());
        return shownAt;
    }
};

TEST_F(TrayPopup, OpensAtThePointerAndClosingChoosesNothing) {
    const QPoint at = Open([](QMenu* popup) { popup->close(); });
    // One pixel left of and above the pointer, which Open put at (400, 300).
    EXPECT_EQ(at, QPoint(399, 299));
    EXPECT_FALSE(SawEvent(DispatchQueuedEvents(), tk::kEventMenu));
    EXPECT_TRUE(Main()->isVisible());
}

TEST_F(TrayPopup, TheChosenItemArrivesAfterwards) {
    // The first Down highlights "Anzeigen", the second "Verstecken", and Return chooses it.
    Open([](QMenu* popup) {
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // Nothing happened inside the handler: the command waits in the queue.
    EXPECT_TRUE(Main()->isVisible());
    const std::vector<menus_test::SeenEvent> events = DispatchQueuedEvents();
    EXPECT_TRUE(SawMenuCommand(events, kCommandHide));
    EXPECT_FALSE(Main()->isVisible());
    // The chosen command has hidden the window, so it is shown again for the following tests.
    ShowMainWindow();
}

TEST_F(Menus, NoTrayIconWithoutATray) {
    // The offscreen platform has no tray.
    EXPECT_EQ(tk::testing::TrayIcon(kTrayIcon), nullptr);
}

TEST_F(Menus, TheSearchFieldsOwnMenuIsGerman) {
    auto* field = qobject_cast<QLineEdit*>(tk::testing::Control(kSearchField));
    ASSERT_NE(field, nullptr);
    // createStandardContextMenu hands ownership to the caller, so the menu is deleted here.
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text().remove('&').section('\t', 0, 0);
    // The ampersands and the key after the tab were stripped above, so only the bare label has to
    // match. On failure the labels found are printed.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Rückgängig"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Alles auswählen")))
        << texts.join('|').toStdString();
}

}  // namespace
