// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets from the layer, read in-process through Qt's accessibility API. The
// offscreen platform has no accessibility bridge, so Qt raises no events here; tests/e2e/a11y.sh
// listens to those.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <vector>

#include "list_rows.h"
#include "qt_test_app.h"
#include "tk/accessibility.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/list.h"
#include "tk/menus.h"
#include "tk/status_bar.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

using testapp::CountEvents;
using testapp::TakeEvents;

// Builds controls, windows, lists and menus through tk calls, then asks Qt's accessibility
// interfaces for their role, name, description, state, relations and actions. The tests find the
// real widget by its id through tk::testing, and this helper turns it into the interface that is
// queried. The fixture opens window 0 and empties the event queue first, so a test that performs
// an action can count exactly what that action queued. TakeEvents hands over the queued events and
// leaves none behind, so counts do not carry over from one step to the next.
QAccessibleInterface* Of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Compares the targets by object identity, so a second widget with the same text would not pass.
// The kind is tested again on the returned pair, because the match depends on both halves of it.
bool HasRelation(QAccessibleInterface* iface, QAccessible::Relation kind, QObject* other) {
    for (const auto& [target, relation] : iface->relations(kind))
        if (relation == kind && target->object() == other) return true;
    return false;
}

class AccessibilityTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may take window 0 as
    // open and active. The last call drops the events of opening the window.
    void SetUp() override {
        testapp::EnsureApplication();
        ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 500, 290, "Tarvisto"));
        ASSERT_TRUE(testapp::WaitActive(tk::testing::Window(0)));
        TakeEvents();
    }
    void TearDown() override {
        tk::CloseAllWindows();
        TakeEvents();
    }
};

TEST_F(AccessibilityTest, StaticTextsAndStatusFieldsAreLabelsNamedByTheirText) {
    // The tabs belong to the text and must come back unchanged in the accessible name.
    tk::AddStaticText(3, 60, 30, 400, 20, "Programm:\t\tTarvisto");
    QAccessibleInterface* text = Of(tk::testing::Control(3));
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), "Programm:\t\tTarvisto");
    EXPECT_FALSE(text->state().focusable);

    ASSERT_TRUE(tk::CreateStatusBar(0, 0));
    tk::StatusBarAddField(0, 100);
    tk::StatusBarAddField(0, 200);
    QAccessibleInterface* bar = Of(tk::testing::StatusBar(0));
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    ASSERT_EQ(bar->childCount(), 2);
    // The interface is fetched once, before any text is set. The name check further down therefore
    // also shows that it reads the field's current text and not a copy from this moment.
    QAccessibleInterface* field = bar->child(0);
    EXPECT_EQ(field->role(), QAccessible::StaticText);

    // Two texts in a row: the second replaces the first, so only "Status: Fertig" may remain as
    // the name.
    tk::StatusBarSetText(0, 0, "Status: Suchen");
    tk::StatusBarSetText(0, 0, "Status: Fertig");
    EXPECT_EQ(field->text(QAccessible::Name), "Status: Fertig");
}

TEST_F(AccessibilityTest, TheLabelNamesTheFieldAndEachNamesTheOther) {
    tk::AddStaticText(4, 60, 50, 50, 20, "Suchwort:");
    tk::AddEditField(5, 120, 50, 100, 20);
    // The label's id comes first and the field's second. Control 5 has no text or name of its own
    // yet, so the name checked below can only come from label 4.
    tk::SetControlLabel(4, 5);
    QWidget* labelWidget = tk::testing::Control(4);
    QWidget* fieldWidget = tk::testing::Control(5);
    QAccessibleInterface* field = Of(fieldWidget);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), "Suchwort:");
    // The relation has to hold from both ends: the field points at its label with Label, and the
    // label points back at the field with Labelled.
    EXPECT_TRUE(HasRelation(field, QAccessible::Label, labelWidget));
    EXPECT_TRUE(HasRelation(Of(labelWidget), QAccessible::Labelled, fieldWidget));
    // Qt's own line-edit interface still answers for the text.
    QTest::keyClicks(fieldWidget, "cpu");
    ASSERT_NE(field->textInterface(), nullptr);
    // The end offset is exclusive, so 0 to 3 covers the three typed characters.
    EXPECT_EQ(field->textInterface()->text(0, 3), "cpu");
    // A name of its own wins over the label's text.
    tk::SetControlName(5, "Suche");
    EXPECT_EQ(field->text(QAccessible::Name), "Suche");
}

TEST_F(AccessibilityTest, TheMainWindowIsAFrameAndTheFixedOneAModalDialog) {
    QAccessibleInterface* main = Of(tk::testing::Window(0));
    EXPECT_EQ(main->role(), QAccessible::Window);
    EXPECT_EQ(main->text(QAccessible::Name), "Tarvisto");
    EXPECT_FALSE(main->state().modal);
    // Window 1 differs from window 0 in its style, Fixed instead of Sizable, and that goes with
    // both the Dialog role and the modal state.
    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    QAccessibleInterface* info = Of(tk::testing::Window(1));
    EXPECT_EQ(info->role(), QAccessible::Dialog);
    EXPECT_EQ(info->text(QAccessible::Name), "Informationen");
    EXPECT_TRUE(info->state().modal);
}

TEST_F(AccessibilityTest, AnnouncementsGoToTheFocusedControl) {
    tk::AddEditField(5, 120, 50, 100, 20);
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    QWidget* field = tk::testing::Control(5);
    QWidget* button = tk::testing::Control(6);
    field->setFocus();
    // Announce takes no target, so the focus decides where the text lands. Without the focus on
    // the field the description checks would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), field);

    // The same text announced twice must leave the plain text as the description, neither doubled
    // nor altered.
    tk::Announce("2 Treffer");
    tk::Announce("2 Treffer");
    EXPECT_EQ(Of(field)->text(QAccessible::Description), "2 Treffer");

    // The next announcement goes where the focus is; the field gets its own description back.
    button->setFocus();
    tk::Announce("Kein Treffer");
    EXPECT_EQ(Of(button)->text(QAccessible::Description), "Kein Treffer");
    // The field was never given a description, so getting its own back means an empty one.
    EXPECT_EQ(Of(field)->text(QAccessible::Description), "");
}

TEST_F(AccessibilityTest, CellsInTheMarkColoursSayTreffer) {
    constexpr tk::Colour kWhite = tk::Rgb(255, 255, 255), kBlue = tk::Rgb(0, 0, 255);
    // The list starts with one column of width 100 and the next call adds a second, which is why
    // the loop at the end checks columns 0 and 1.
    tk::AddList(8, 60, 130, 420, 100, "Abkürzung", 100);
    tk::ListAddColumn(8, "Beschreibung", 290);
    for (const char* row : {"CPU\nProzessor", "GPU\nGrafik", "RAM\nSpeicher"})
        testsupport::AddRow(8, row);
    // The mark is a pair, white text on a blue background, and a row has to match both colours to
    // be described as "Treffer".
    tk::ListSetMarkDescription(8, kWhite, kBlue, "Treffer");
    tk::SetControlName(8, "Abkürzungen");
    QTableView* view = tk::testing::List(8);
    QAccessibleInterface* list = Of(view);
    EXPECT_EQ(list->text(QAccessible::Name), "Abkürzungen");

    // The base colours come first and single rows are changed after that. Row 0 ends up white on
    // blue, row 1 stays black on white and row 2 becomes black on blue, so only row 0 has the
    // complete mark.
    tk::ListSetAllRowsColours(8, tk::Rgb(0, 0, 0), kWhite);
    tk::ListSetRowColours(8, 0, kWhite, kBlue);
    // A row in other colours is no match, even one with the mark's background.
    tk::ListSetRowColours(8, 2, tk::Rgb(0, 0, 0), kBlue);
    TakeEvents();
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    // The colours are set per row, so both cells of row 0 must carry the description. A reader
    // that moves along the row then hears it in either column.
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(table->cellAt(0, column)->text(QAccessible::Description), "Treffer");
        EXPECT_EQ(table->cellAt(1, column)->text(QAccessible::Description), "");
        EXPECT_EQ(table->cellAt(2, column)->text(QAccessible::Description), "");
    }
}

TEST_F(AccessibilityTest, LinkIsALinkWhosePressActionIsAClick) {
    tk::AddLink(21, 130, 200, 250, 20, "https://tarvisto.example/", true);
    QAccessibleInterface* link = Of(tk::testing::Control(21));
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), "https://tarvisto.example/");
    EXPECT_TRUE(link->state().focusable);
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The whole list is compared, so a further action, such as one for setting the focus, would
    // fail here.
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    const auto events = TakeEvents();
    EXPECT_EQ(CountEvents(events, tk::kEventControl, 21, tk::kControlClicked), 1);
    // The total is checked besides the click, so the action may not queue anything else, for
    // example a focus event.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AccessibilityTest, LinkOpensOnEnterAndSpaceAsOnAClick) {
    tk::AddLink(21, 130, 200, 250, 20, "https://tarvisto.example/", true);
    QWidget* link = tk::testing::Control(21);
    // With TabFocus the link is reached by the Tab key, while a mouse click does not move the
    // focus to it.
    EXPECT_EQ(link->focusPolicy(), Qt::TabFocus);
    // One key press with its modifiers and the number of click events it must queue.
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int events;
    };
    // The Enter key of the number pad arrives with KeypadModifier set, so that modifier has to be
    // let through, while Control with Return must do nothing. A plain test for "no modifiers"
    // would lose the second case.
    const Press presses[] = {{Qt::Key_Return, Qt::NoModifier, 1},
                             {Qt::Key_Enter, Qt::KeypadModifier, 1},
                             {Qt::Key_Space, Qt::NoModifier, 1},
                             {Qt::Key_Return, Qt::ControlModifier, 0},
                             {Qt::Key_A, Qt::NoModifier, 0}};
    for (const Press& press : presses) {
        QTest::keyClick(link, press.key, press.modifiers);
        // Taking the events inside the loop empties the queue, so a press that expects 0 is not
        // credited with the click before it.
        EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventControl, 21, tk::kControlClicked),
                  press.events)
            << "key " << press.key << " with modifiers " << press.modifiers.toInt();
    }
    // A held key opens the address once.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // The event's last argument marks it as an auto-repeat, which is what a held key sends after
    // its first press. Space without modifiers opens the link in the table above, so only that
    // flag can account for the 0.
    QCoreApplication::sendEvent(link, &repeated);
    EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventControl, 21, tk::kControlClicked), 0);
}

TEST_F(AccessibilityTest, MenuItemsAreNamedWithoutTheHintWhichIsTheirKeyBinding) {
    ASSERT_TRUE(tk::CreateMenuBar(0, 0));
    tk::MenuAddTitle(0, "Programm");
    // The tab separates the label from the key hint: "Beenden" becomes the name and "Esc" the
    // accelerator. Item 3 has no hint and so must report no key binding.
    tk::MenuAddItem(0, 2, "Beenden\tEsc");
    tk::MenuAddItem(0, 3, "Neu starten");
    tk::BindShortcut(0, 27, 2);
    QMenuBar* bar = tk::testing::MenuBar(0);
    // The path runs from the menu bar to its title, from there to the menu that the title opens,
    // and then to the items. Each step is checked for null before the next one uses it.
    QAccessibleInterface* title = Of(bar)->child(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(QAccessible::Name), "Programm");
    QAccessibleInterface* menu = title->child(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 2);
    QAccessibleInterface* quit = menu->child(0);
    EXPECT_EQ(quit->role(), QAccessible::MenuItem);
    EXPECT_EQ(quit->text(QAccessible::Name), "Beenden");
    EXPECT_EQ(quit->text(QAccessible::Accelerator), "Esc");
    const QString press = QAccessibleActionInterface::pressAction();
    // The binding is one string of three parts separated by semicolons. The first two are empty
    // here and the hint stands in the third.
    EXPECT_EQ(quit->actionInterface()->keyBindingsForAction(press), QStringList{";;Esc"});
    EXPECT_EQ(menu->child(1)->text(QAccessible::Name), "Neu starten");
    EXPECT_TRUE(menu->child(1)->actionInterface()->keyBindingsForAction(press).isEmpty());

    // The item's action and the key each choose the command once.
    quit->actionInterface()->doAction(press);
    EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventMenu), 1);
    // The key goes to the window and not to the menu, so the command has to come through the
    // shortcut. The queue was emptied just before, so this count covers the key alone.
    QTest::keyClick(tk::testing::Window(0), Qt::Key_Escape);
    const auto events = TakeEvents();
    EXPECT_EQ(CountEvents(events, tk::kEventMenu), 1);
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
