// SPDX-License-Identifier: GPL-3.0-or-later
// The real start-up sequence on the offscreen platform, in a prepared working folder: the main
// window, its controls and status bar as the program leaves them for the event loop.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/event_loop.h"
#include "core/detail.h"
#include "core/status_bar_widget.h"
#include "list_rows.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/events.h"
#include "tk/list.h"
#include "tk/testing.h"

namespace fs = std::filesystem;

namespace {

// Built twice: with the bundled pictures, a two-entry catalogue and an executable of 74752
// bytes, and (STARTED_IN_EMPTY_FOLDER) in a folder that holds none of the program's files.
#ifdef STARTED_IN_EMPTY_FOLDER
constexpr bool kFullFolder = false;
#else
// Starts the program once for the whole suite in a temporary folder and then inspects the
// resulting window through the tk testing functions. SetUpTestSuite fills the folder or leaves it
// empty, makes it the current directory, calls StartUp and drains the event queue; the tests then
// share that one running program. Their order therefore matters: the last one resizes the window
// and ends with Quit set, while the ones before it expect the untouched layout. kFullFolder
// selects the expected values where the two builds differ.
constexpr bool kFullFolder = true;
#endif

// Binary mode keeps the CR LF pairs as given. The stream is a temporary, so the file is closed and
// complete when the function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Members are static because the start-up belongs to the suite and not to a single test; a change
// one test makes is still there in the next.
class StartUpTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process number keeps two test programs running at the same time out of each other's
        // folder. A folder left by an earlier process with the same number is cleared first.
        folder = fs::temp_directory_path() / ("tarvisto-startup-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (kFullFolder) {
            const fs::path data = fs::path(TARVISTO_SOURCE_DIR) / "data";
            fs::copy(data / "Symbole", folder / "Symbole", fs::copy_options::recursive);
            fs::copy(data / "Bilder", folder / "Bilder", fs::copy_options::recursive);
            // Two line pairs, so two entries. The text is plain ASCII and has the same bytes in
            // UTF-8 and Windows-1252.
            WriteFile(folder / "Einstellungen" / "Abkürzungen.ini",
                      "CPU\r\nProzessor\r\nRAM\r\nArbeitsspeicher\r\n");
            // Only the length matters here: it is the number that the title test expects to find.
            WriteFile(folder / "Tarvisto", std::string(74752, 'x'));
        }
        // Must come before StartUp, which is handed no folder: the current directory is what leads
        // it to the prepared files.
        fs::current_path(folder);
        // Qt needs argc and argv to live as long as the application object, which outlasts this
        // function, hence static.
        static int argc = 1;
        static char name[] = "Tarvisto";
        static char* argv[] = {name, nullptr};
        StartUp(argc, argv);
        // Waits until the window is really on screen, then handles the events this caused, so the
        // first test meets a settled program.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
        DrainEvents();
    }

    static void TearDownTestSuite() { fs::remove_all(folder); }

    static inline fs::path folder;

    static QWidget* Main() { return tk::testing::Window(kMainWindow); }
    static QWidget* Control(int id) { return tk::testing::Control(id); }
    // Gives null when there is no status bar. The cast is unchecked and relies on the status bar
    // being a StatusBarWidget.
    static tk::detail::StatusField* Field(int field) {
        auto* bar = static_cast<tk::detail::StatusBarWidget*>(tk::testing::StatusBar(kStatusBar));
        return bar ? bar->field(field) : nullptr;
    }

    // Hands every queued event to the program, as its loop does, until the queue is empty.
    static void DrainEvents() {
        constexpr int32_t kSentinel = 99999;
        // Lets Qt's own loop run for a moment, so that pending window events can still queue
        // program events ahead of the marker.
        QTest::qWait(20);
        // The marker is what ends the loop below. It is not dispatched itself, and its code must
        // differ from those the program uses.
        tk::detail::PostEvent({.code = kSentinel});
        for (;;) {
            CurrentEventCode = tk::WaitEvent();
            if (CurrentEventCode == kSentinel) break;
            DispatchEvent(CurrentEventCode);
        }
    }
};

// The number comes from the size of the file Tarvisto in the working folder: 74752 bytes give
// 0.74752, and without that file the size shows as -1.
TEST_F(StartUpTest, TitleCarriesTheVersionText) {
    EXPECT_EQ(Main()->windowTitle().toStdString(),
              kFullFolder ? "Tarvisto 0.74752" : "Tarvisto 0.-1");
}

// The frames end at x = 10 + 480 = 490 in a window 500 wide, which leaves the left margin of 10 on
// the right too. The list ends at 60 + 420 = 480, 10 inside its frame.
TEST_F(StartUpTest, ControlsSitWhereTheLayoutPutsThem) {
    const struct {
        int id;
        QRect rect;
    } expected[] = {
        {kSearchFrame, {10, 10, 480, 70}},        {kSearchHint, {60, 30, 400, 20}},
        {kSearchLabel, {60, 50, 50, 20}},         {kSearchField, {120, 50, 100, 20}},
        {kSearchButton, {230, 50, 100, 20}},      {kListFrame, {10, 90, 480, 150}},
        {kAbbreviationList, {60, 130, 420, 100}}, {kListHint, {60, 110, 400, 20}},
    };
    for (const auto& c : expected)
        EXPECT_EQ(Control(c.id)->geometry(), c.rect) << c.id;
    EXPECT_EQ(qobject_cast<QGroupBox*>(Control(kSearchFrame))->title(), "Suchen");
    EXPECT_EQ(qobject_cast<QGroupBox*>(Control(kListFrame))->title(), "Abkürzungen");
}

// A picture whose file is missing keeps its position but shrinks to nothing, so the rest of the
// layout does not depend on it.
TEST_F(StartUpTest, PicturesTakeTheirPicturesSizeOrNone) {
    for (int id : {kSearchPicture, kListPicture}) {
        const QRect r = Control(id)->geometry();
        EXPECT_EQ(r.topLeft(), id == kSearchPicture ? QPoint(20, 30) : QPoint(20, 110));
        if (kFullFolder)
            EXPECT_EQ(r.size(), QSize(32, 32)) << id;
        else
            EXPECT_EQ(r.size(), QSize(0, 0)) << id;
    }
}

TEST_F(StartUpTest, ListHasItsTwoColumnsAndTheCatalogue) {
    QTableView* list = tk::testing::List(kAbbreviationList);
    ASSERT_NE(list, nullptr);
    auto* model = list->model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Abkürzung");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Beschreibung");
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_EQ(list->columnWidth(1), 290);
    EXPECT_EQ(tk::ListRowCount(kAbbreviationList), kFullFolder ? 2 : 0);
    if (kFullFolder) {
        // Row 1 is the second line pair of the file written in SetUpTestSuite; its first line
        // fills column 0 and its second column 1.
        EXPECT_EQ(testsupport::CellText(kAbbreviationList, 1, 0), "RAM");
        EXPECT_EQ(testsupport::CellText(kAbbreviationList, 1, 1), "Arbeitsspeicher");
    }
}

TEST_F(StartUpTest, StatusBarShowsTheFinishedTexts) {
    ASSERT_NE(Field(0), nullptr);
    ASSERT_NE(Field(1), nullptr);
    EXPECT_EQ(Field(0)->text(), "Status: Fertig");
    // The text is the same in both builds; the icon needs its picture file, which the empty folder
    // lacks.
    EXPECT_EQ(Field(0)->hasIcon(), kFullFolder);
    EXPECT_EQ(Field(1)->text().toStdString(),
              kFullFolder ? "Anzahl: 2 Abkürzungen" : "Anzahl: 0 Abkürzungen");
    EXPECT_EQ(Field(0)->geometry().left(), 0);
    EXPECT_EQ(Field(0)->width(), 100);
    EXPECT_EQ(Field(1)->geometry().left(), 100);
    EXPECT_EQ(Field(1)->width(), 200);
}

TEST_F(StartUpTest, NoControlHasTheFocusUntilTheUserTabsOrClicks) {
    // hasFocus() is false for every widget of an inactive window, so without this wait the first
    // checks would pass for the wrong reason and the later ones fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    DrainEvents();
    for (int id : {kSearchField, kSearchButton, kAbbreviationList})
        EXPECT_FALSE(Control(id)->hasFocus()) << id;
    QTest::keyClick(Main(), Qt::Key_Tab);
    EXPECT_TRUE(Control(kSearchField)->hasFocus());
    QTest::keyClick(Control(kSearchField), Qt::Key_Tab);
    EXPECT_TRUE(Control(kSearchButton)->hasFocus());
    // Takes the focus away again, so that the check after the click proves the click and not the
    // earlier Tab.
    Control(kSearchField)->clearFocus();
    // Whatever is clicked first gets the focus as usual.
    QTest::mouseClick(Control(kSearchField), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(Control(kSearchField)->hasFocus());
    DrainEvents();
}

TEST_F(StartUpTest, InnerSizeIsFiveHundredByTwoHundredNinety) {
    EXPECT_EQ(Main()->size(), QSize(500, 290));
}

TEST_F(StartUpTest, LayoutFollowsTheSizeAndCloseRequestSetsQuit) {
    QTableView* list = tk::testing::List(kAbbreviationList);
    // The window grows by 200 and 100. The frames and the list take up the width, 480 to 680 and
    // 420 to 620, and the list with its frame the height; search field, button, columns and status
    // field keep their sizes.
    Main()->resize(700, 390);
    DrainEvents();
    EXPECT_EQ(Control(kSearchFrame)->geometry(), QRect(10, 10, 680, 70));
    EXPECT_EQ(Control(kListFrame)->geometry(), QRect(10, 90, 680, 250));
    EXPECT_EQ(Control(kAbbreviationList)->geometry(), QRect(60, 130, 620, 200));
    EXPECT_EQ(Control(kSearchField)->geometry(), QRect(120, 50, 100, 20));
    EXPECT_EQ(Control(kSearchButton)->geometry(), QRect(230, 50, 100, 20));
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_EQ(list->columnWidth(1), 290);
    EXPECT_EQ(Field(1)->width(), 200);

    // Nothing in these tests sets Quit back to 0, so a test that needs it unset has to run before
    // this one.
    ASSERT_EQ(Quit, 0);
    Main()->close();  // a close request: the window stays, the program is asked to end
    DrainEvents();
    EXPECT_EQ(Quit, 1);
    EXPECT_TRUE(Main()->isVisible());
}

}  // namespace
