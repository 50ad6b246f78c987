// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/detail.h"
#include "picture_fixtures.h"
#include "qt_test_app.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/pictures.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

// Takes picture files through loading, lookup, release and display in a window. A test writes its
// file into a temporary folder, loads it into a numbered slot and reads the slot back as a pixmap
// or icon, or through a picture control. Slots, windows and queued events outlive a single test,
// so TearDown clears all three. PictureFails reuses the fixture for files that must be refused.
class PicturesTest : public ::testing::Test {
  protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override {
        testapp::EnsureApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        tk::ReleaseAllPictures();
        tk::CloseAllWindows();
        testapp::TakeEvents();
    }
    // Returns the full path. The file is closed when this function returns, so the bytes are on
    // disk before a caller passes the path to LoadPicture. EXPECT is used because ASSERT works
    // only in functions returning void.
    std::string Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir_.filePath(name).toStdString();
    }

    // Deletes the folder and its files when the fixture is destroyed, after TearDown.
    QTemporaryDir dir_;
};

TEST_F(PicturesTest, BitmapLoadsWithItsSize) {
    ASSERT_TRUE(tk::LoadPicture(4, Write("Anzeigen.bmp", fixtures::Bitmap({20, 10}))));
    EXPECT_TRUE(tk::HasPicture(4));
    const QImage image = tk::detail::PicturePixmap(4).toImage();
    EXPECT_EQ(image.size(), QSize(20, 10));
    // Two pixels of different colours show that the pixel data was decoded, which the size alone
    // would not.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(tk::detail::PictureIcon(4).isNull());
}

TEST_F(PicturesTest, IconKeepsEverySizeAndShowsItsFirstPicture) {
    ASSERT_TRUE(tk::LoadPicture(1, Write("Fertig.ico", fixtures::Icon16And32())));
    const QIcon icon = tk::detail::PictureIcon(1);
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage first = tk::detail::PicturePixmap(1).toImage();
    EXPECT_EQ(first.size(), QSize(16, 16));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::blue));
    // The 32-pixel picture has a red corner and the 16-pixel one a blue corner, so a scaled-up
    // small picture would be noticed.
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(PicturesTest, TheContentDecidesTheKindNotTheName) {
    ASSERT_TRUE(tk::LoadPicture(1, Write("really-a-bitmap.ico", fixtures::Bitmap({7, 5}))));
    EXPECT_EQ(tk::detail::PicturePixmap(1).size(), QSize(7, 5));
    ASSERT_TRUE(tk::LoadPicture(2, Write("really-an-icon.bmp", fixtures::Icon16And32())));
    // Two sizes can come only from the icon data, since a bitmap holds a single picture.
    EXPECT_EQ(tk::detail::PictureIcon(2).availableSizes().size(), 2);
}

TEST_F(PicturesTest, BackslashPathsAreFound) {
    // QFile does not create missing folders, so this must come before Write.
    QDir(dir_.path()).mkdir("Symbole");
    Write("Symbole/Abkürzung.ico", fixtures::Icon16And32());
    // On Unix a backslash is an ordinary character in a file name, so loading works only if the
    // separators are converted.
    EXPECT_TRUE(tk::LoadPicture(10, dir_.path().toStdString() + "\\Symbole\\Abkürzung.ico"));
}

struct BadFile {
    const char* name;
    // A function, so the bytes are built when the test runs and not while the table is registered,
    // before the application exists.
    QByteArray (*bytes)();
};

// Names the case in test listings.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

// PicturesTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PictureFails : public PicturesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PictureFails, LeavesTheSlotEmpty) {
    // The slot is filled first, so the checks below prove that a failed load clears the old
    // picture and does not merely leave an empty slot empty.
    ASSERT_TRUE(tk::LoadPicture(5, Write("good.bmp", fixtures::Bitmap())));
    EXPECT_FALSE(tk::LoadPicture(5, Write("bad", GetParam().bytes())));
    EXPECT_FALSE(tk::HasPicture(5));
    EXPECT_TRUE(tk::detail::PicturePixmap(5).isNull());
    EXPECT_TRUE(tk::detail::PictureIcon(5).isNull());
}

// The icon cut to 30 bytes ends in the second of its two 16-byte directory entries, as 6 + 16 =
// 22. The one that loses its last 100 bytes must fail as a whole, even though its first picture
// comes earlier in the file.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureFails,
    ::testing::Values(
        BadFile{"Empty", [] { return QByteArray(); }},
        BadFile{"OneByte", [] { return QByteArray("B"); }},
        BadFile{"Garbage", [] { return QByteArray(300, '\x5A'); }},
        BadFile{"BitmapSignatureThenGarbage",
                [] { return QByteArray("BM") + QByteArray(60, '\xFF'); }},
        BadFile{"TruncatedBitmap",
                [] {
                    return fixtures::Bitmap({40, 40}).left(100);
                }},
        BadFile{"BitmapHeaderOnly",
                [] {
                    // 54 bytes are the 14-byte file header and the 40-byte header after it,
                    // without pixels.
                    return fixtures::Bitmap({40, 40}).left(54);
                }},
        BadFile{"TruncatedIcon", [] { return fixtures::Icon16And32().left(30); }},
        BadFile{"IconCutInItsLastPicture", [] { return fixtures::Icon16And32().chopped(100); }},
        BadFile{"IconDirectoryOnly", [] { return fixtures::Icon16And32().left(6 + 32); }},
        BadFile{"Png",
                [] {
                    // An intact image that Qt could decode: being readable is not enough, the
                    // format must be a bitmap or an icon.
                    return fixtures::Encode(fixtures::Picture({8, 8}, Qt::red, Qt::red), "PNG");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, MissingFolderAndFifoLeaveTheSlotEmpty) {
    EXPECT_FALSE(tk::LoadPicture(1, dir_.filePath("missing.ico").toStdString()));
    // Passes the folder itself as the file.
    EXPECT_FALSE(tk::LoadPicture(2, dir_.path().toStdString()));
    const std::string fifo = dir_.filePath("fifo").toStdString();
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that opened
    // it like a regular file would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(tk::LoadPicture(3, fifo));
    EXPECT_FALSE(tk::HasPicture(1) || tk::HasPicture(2) || tk::HasPicture(3));
}

TEST_F(PicturesTest, ReleaseEmptiesEverySlot) {
    ASSERT_TRUE(tk::LoadPicture(4, Write("a.bmp", fixtures::Bitmap())));
    ASSERT_TRUE(tk::LoadPicture(11, Write("b.ico", fixtures::Icon16And32())));
    tk::ReleaseAllPictures();
    EXPECT_FALSE(tk::HasPicture(4) || tk::HasPicture(11));
}

TEST_F(PicturesTest, PictureControlTakesThePictureSizeAndDrawsAtItsCorner) {
    ASSERT_TRUE(tk::LoadPicture(3, Write("Suchen.ico", fixtures::Icon16And32())));
    ASSERT_TRUE(tk::LoadPicture(12, Write("Banner.bmp", fixtures::Bitmap({300, 50}))));
    ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 500, 290, "Tarvisto"));
    // AddPicture takes a position and a slot but no size and no window: the picture supplies the
    // size, and the window must be open beforehand.
    tk::AddPicture(2, 20, 30, 3);
    tk::AddPicture(11, 0, 0, 12);
    // The icon has two sizes, and the control takes that of the first, 16 by 16.
    EXPECT_EQ(tk::testing::Control(2)->geometry(), QRect(20, 30, 16, 16));
    EXPECT_EQ(tk::testing::Control(11)->geometry(), QRect(0, 0, 300, 50));
    const QImage shown = tk::testing::Control(2)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::green));
}

TEST_F(PicturesTest, PictureControlReportsClicks) {
    ASSERT_TRUE(tk::LoadPicture(3, Write("Suchen.ico", fixtures::Icon16And32())));
    ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 500, 290, "Tarvisto"));
    tk::AddPicture(2, 20, 30, 3);
    // Discards events from opening the window, so the count below covers the click alone.
    testapp::TakeEvents();
    QTest::mouseClick(tk::testing::Control(2), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(testapp::CountEvents(testapp::TakeEvents(), tk::kEventControl, 2), 1);
}

}  // namespace
