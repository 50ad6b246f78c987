// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "core/status_bar_widget.h"
#include "picture_fixtures.h"
#include "qt_test_app.h"
#include "tk/pictures.h"
#include "tk/status_bar.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

using tk::detail::StatusField;

// Checks the fields of a status bar: their geometry, text, clipping and icons. SetUp opens window
// 0 and gives it a bar with two fields, 100 and 200 pixels wide, which the tests change through
// the public calls. The results are read from the StatusField widgets or from rendered pixels.
// Pictures must be loaded into a slot before a field can show them as an icon.
class StatusBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testapp::EnsureApplication();
        ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 500, 290, "Tarvisto"));
        ASSERT_TRUE(tk::CreateStatusBar(0, 0));
        tk::StatusBarAddField(0, 100);
        tk::StatusBarAddField(0, 200);
    }
    void TearDown() override {
        tk::CloseAllWindows();
        tk::ReleaseAllPictures();
        testapp::TakeEvents();
    }

    // Sorts by x because the order of findChildren need not match the order on screen; the index
    // then equals the field number. The pointers belong to the bar and become invalid when its
    // window closes.
    static std::vector<StatusField*> Fields() {
        auto fields = tk::testing::StatusBar(0)->findChildren<StatusField*>();
        std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        return {fields.begin(), fields.end()};
    }

    // Writes an icon with a single 16 by 16 picture, named after the slot it is loaded into. The
    // corner and the rest share one colour, so tests can sample any pixel of it.
    bool LoadIcon(int id, QColor corner) {
        const QString path = dir_.filePath(QString::number(id) + ".ico");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(fixtures::Icon({fixtures::Picture({16, 16}, corner, corner)}));
        // Flushes the buffered bytes to disk before LoadPicture opens the same path.
        file.close();
        return tk::LoadPicture(id, path.toStdString());
    }

    QTemporaryDir dir_;
};

TEST_F(StatusBarTest, FieldsHaveFixedExtentsWhateverTheWidth) {
    // 250 is less than the 300 pixels both fields need; the second one still keeps its 200 and
    // extends past the edge of the bar.
    for (int width : {500, 900, 250}) {
        tk::testing::Window(0)->resize(width, 290);
        const auto fields = Fields();
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0]->x(), 0);
        EXPECT_EQ(fields[0]->width(), 100);
        EXPECT_EQ(fields[1]->x(), 100);
        EXPECT_EQ(fields[1]->width(), 200);
        EXPECT_EQ(tk::testing::StatusBar(0)->width(), width);
    }
}

TEST_F(StatusBarTest, TextsArePlainAndCutAtTheFieldEdge) {
    tk::StatusBarSetText(0, 0, "Status: Laden und noch sehr viel mehr Text dahinter");
    tk::StatusBarSetText(0, 1, "Insgesamt: 0 Abkürzungen");
    const auto fields = Fields();
    // The field keeps the whole text; cutting affects the drawing alone.
    EXPECT_EQ(fields[0]->text(), "Status: Laden und noch sehr viel mehr Text dahinter");
    EXPECT_EQ(fields[1]->text(), QString::fromUtf8("Insgesamt: 0 Abkürzungen"));

    // Nothing of field 0's text reaches into the empty neighbour.
    tk::StatusBarSetText(0, 1, "");
    QWidget* bar = tk::testing::StatusBar(0);
    QImage image(bar->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    bar->render(&image);
    // Field 1 covers x 100 to 299, and the copy takes 101 to 299, leaving out the column at the
    // border. A result of -1 means nothing was drawn there.
    EXPECT_EQ(testapp::LeftmostInk(image.copy(101, 0, 199, image.height())), -1);
    // Guards against a bar that draws no text at all, which would pass the check above.
    EXPECT_GE(testapp::LeftmostInk(image.copy(0, 0, 99, image.height())), 0);
}

TEST_F(StatusBarTest, WritesOutsideTheFieldsDoNothing) {
    // Field 2 is one past the last, -1 lies before the first, and 5 names a bar that was never
    // created.
    tk::StatusBarSetText(0, 2, "weg");
    tk::StatusBarSetText(0, -1, "weg");
    tk::StatusBarSetText(5, 0, "weg");
    for (auto* field : Fields())
        EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(StatusBarTest, IconIsSetOnlyFromALoadedPicture) {
    ASSERT_TRUE(LoadIcon(2, Qt::blue));
    tk::StatusBarSetText(0, 0, "Status: Laden");
    tk::StatusBarSetIcon(0, 0, 2);
    StatusField* field = Fields()[0];
    ASSERT_TRUE(field->hasIcon());
    const QImage shown = field->grab().toImage();
    // The icon is centred vertically and starts 2 pixels from the left; the samples are taken 8
    // pixels further in on both axes.
    const int y = (field->height() - StatusField::kIconSize) / 2;
    EXPECT_EQ(shown.pixelColor(2 + 8, y + 8), QColor(Qt::blue));

    // Picture 1 failed to load: the loading icon stays beside the new text.
    tk::StatusBarSetText(0, 0, "Status: Fertig");
    tk::StatusBarSetIcon(0, 0, 1);
    EXPECT_TRUE(field->hasIcon());
    EXPECT_EQ(field->grab().toImage().pixelColor(2 + 8, y + 8), QColor(Qt::blue));

    // Now slot 1 is filled, so the same call that did nothing before replaces the icon.
    ASSERT_TRUE(LoadIcon(1, Qt::green));
    tk::StatusBarSetIcon(0, 0, 1);
    EXPECT_EQ(field->grab().toImage().pixelColor(2 + 8, y + 8), QColor(Qt::green));
}

TEST_F(StatusBarTest, WithoutAnyPictureThereIsNoIcon) {
    // With both slots empty there is no earlier icon to keep, unlike in the test above.
    tk::StatusBarSetIcon(0, 0, 2);
    tk::StatusBarSetIcon(0, 0, 1);
    EXPECT_FALSE(Fields()[0]->hasIcon());
}

}  // namespace
