// SPDX-License-Identifier: GPL-3.0-or-later
// The files shipped beside the program: the pictures must load with Qt's readers at the sizes the
// windows are laid out for, and the catalogue must be the Windows-1252, CR LF form of its source,
// with every entry reachable by the search.
#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "catalogue/line_reader.h"
#include "catalogue/text_rules.h"

namespace {

// Checks the data folder from two sides. Pictures are examined as raw header bytes and through
// Qt's readers; the catalogue is compared with abbreviations.txt as bytes and as decoded text, and
// its entries are then read with LineReader and tried with UpperCased and Contains. ReadAll gives
// an empty array for a file that can't be opened, so a size assertion has to come before bytes are
// read by offset. Entry texts stay in Windows-1252, which is why LowerCased and the dash literals
// work on single bytes.
const QString kData = QString::fromUtf8(TARVISTO_DATA_DIR);

QByteArray ReadAll(const QString& relative) {
    QFile file(kData + "/" + relative);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Reads from the highest byte down, so the result does not depend on the machine's byte order. The
// cast stops bytes from 0x80 up from being sign-extended. The caller must make sure that at + 3 is
// inside the array.
std::uint32_t Le32(const QByteArray& bytes, int at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The low byte comes first: 18 00 in hexadecimal gives 24. At + 1 must be inside the array.
std::uint16_t Le16(const QByteArray& bytes, int at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Every image of an icon file in file order, read the way the program reads it (format forced).
std::vector<QImage> IconImages(const QString& relative) {
    QImageReader reader(kData + "/" + relative, "ico");
    std::vector<QImage> images;
    QImage image;
    // A failed read or a failed jump ends the loop, so an unreadable file gives an empty list,
    // which the callers' count assertions catch.
    while (reader.read(&image)) {
        images.push_back(image);
        if (!reader.jumpToNextImage()) break;
    }
    return images;
}

class BundledData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QGuiApplication keeps a reference to argc and uses argv later, so both must outlive this
        // function.
        static int argc = 1;
        static char name[] = "bundled_data_test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is kept. The one made
        // here is not deleted and lasts until the process ends.
        if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
    }
    static inline QGuiApplication* app_ = nullptr;
};

struct IconCase {
    const char* file;
    std::vector<int> sizes;  // in file order; the first is read without a requested size
};

// The layout size first, then twice it for screens with two device pixels per pixel.
TEST_F(BundledData, IconsHoldTheLayoutSizeFirstAndItsDouble) {
    // The order is part of the check: Suchen.ico with the same three images sorted from 16 upwards
    // would fail.
    const IconCase cases[] = {
        {"Symbole/Fertig.ico", {16, 32, 64}},      {"Symbole/Laden.ico", {16, 32, 64}},
        {"Symbole/Suchen.ico", {32, 64, 16}},      {"Symbole/Abkürzung.ico", {32, 64, 16}},
        {"Symbole/Tarvisto-16.ico", {16, 32, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = ReadAll(QString::fromUtf8(c.file));
        ASSERT_GE(bytes.size(), 6);
        EXPECT_NE(bytes.left(2), QByteArray("BM")) << "would be taken for a bitmap";
        const auto images = IconImages(QString::fromUtf8(c.file));
        // Must be an assertion that stops the test, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(images.size(), c.sizes.size());
        for (std::size_t i = 0; i < images.size(); ++i)
            EXPECT_EQ(images[i].size(), QSize(c.sizes[i], c.sizes[i])) << "image " << i;
        for (const auto& image : images) {
            EXPECT_TRUE(image.hasAlphaChannel());
            // Corners are see-through, the middle is drawn.
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            const int mid = image.width() / 2;
            // Alpha values are not negative, so the sum is above zero as soon as one of the two
            // points is drawn. At 16 pixels these are (8, 8) and (6, 10); a picture with a gap in
            // its exact centre still passes.
            EXPECT_GT(qAlpha(image.pixel(mid, mid)) + qAlpha(image.pixel(mid - 2, mid + 2)), 0);
        }
    }
}

TEST_F(BundledData, ApplicationIconIsOne32By32ImageAt24Bits) {
    const QByteArray bytes = ReadAll("Tarvisto.ico");
    // 22 bytes are the icon header of 6 and one directory entry of 16; 40 is the bitmap header
    // that follows. The offsets below build on this: the entry starts at 6, and its bit count lies
    // 6 further on, at 12.
    ASSERT_GE(bytes.size(), 22 + 40);
    EXPECT_EQ(Le16(bytes, 4), 1) << "image count";
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 32);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 32);
    EXPECT_EQ(Le16(bytes, 12), 24) << "bits per pixel in the directory";
    // The image data of a file with a single entry is expected right behind the directory, at 22;
    // the bit count is 14 bytes into its header.
    EXPECT_EQ(Le16(bytes, 22 + 14), 24) << "bits per pixel in the image header";
    const auto images = IconImages("Tarvisto.ico");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size(), QSize(32, 32));
    // No pixel relies on the transparency mask, which Qt ignores at 24 bits.
    EXPECT_EQ(qAlpha(images[0].pixel(0, 0)), 255);
    // A corner meant to be hidden by the mask is usually stored black, so another colour shows
    // that the background was really painted.
    EXPECT_NE(images[0].pixel(0, 0), qRgb(0, 0, 0));
}

struct BitmapCase {
    const char* file;
    int width;
    int height;
};

TEST_F(BundledData, BitmapsAre24BitAtTheirSizes) {
    const BitmapCase cases[] = {
        {"Bilder/Anzeigen.bmp", 16, 16},      {"Bilder/Beenden.bmp", 16, 16},
        {"Bilder/Einstellungen.bmp", 16, 16}, {"Bilder/Informationen.bmp", 16, 16},
        {"Bilder/Neu starten.bmp", 16, 16},   {"Bilder/Verstecken.bmp", 16, 16},
        {"Bilder/Banner.bmp", 300, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = ReadAll(QString::fromUtf8(c.file));
        // 54 is the file header of 14 bytes plus the info header of 40. The bit count read below
        // lies at 14 + 14 = 28.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // A shortened or padded file shows up here. With a 54-byte header and no extra data, a 16
        // by 16 picture has 54 + 16 * 48 = 822 bytes.
        EXPECT_EQ(Le32(bytes, 2), static_cast<std::uint32_t>(bytes.size())) << "file size field";
        EXPECT_EQ(Le16(bytes, 28), 24) << "bits per pixel";
        QImageReader reader(kData + "/" + QString::fromUtf8(c.file), "bmp");
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
    }
}

TEST_F(BundledData, BannerEndsAboveTheFirstTextLine) {
    QImageReader reader(kData + "/Bilder/Banner.bmp", "bmp");
    // A missing file gives an invalid size of -1 by -1. The height check alone would accept that,
    // but the width check does not.
    const QSize size = reader.size();
    EXPECT_EQ(size.width(), 300);  // the information window's client width
    EXPECT_LE(size.height(), 60);  // its first text line begins at y = 60
}

// The catalogue's lines as bytes, split at CR LF; fails on any other line end.
std::vector<QByteArray> CatalogueLines(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // "A\r\nB\r\n" gives A and B, with start going 0, 3, 6. A lone CR or LF stays inside its
        // line and is caught by the caller's check for control bytes.
        const qsizetype end = bytes.indexOf("\r\n", start);
        // The ASSERT macros return without a value and can't be used in this function, so the
        // check is followed by an explicit break.
        EXPECT_NE(end, -1) << "the last line lacks CR LF";
        if (end == -1) break;
        lines.push_back(bytes.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST_F(BundledData, CatalogueIsPairsOfWindows1252LinesWithCrLf) {
    const QByteArray bytes = ReadAll("Einstellungen/Abkürzungen.ini");
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    const auto lines = CatalogueLines(bytes);
    // An odd count means that half of a pair is missing, and from there on abbreviations and
    // descriptions would change places.
    ASSERT_EQ(lines.size() % 2, 0u);
    EXPECT_GE(lines.size() / 2, 400u);
    for (const auto& line : lines) {
        EXPECT_FALSE(line.isEmpty());
        for (const char ch : line) {
            // Where char is signed, letters such as ä would be negative and fail the comparison
            // with 32.
            const auto byte = static_cast<unsigned char>(ch);
            EXPECT_GE(byte, 32) << "control byte in: " << line.toStdString();
            // The five bytes Windows-1252 leaves undefined.
            EXPECT_TRUE(byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 &&
                        byte != 0x9D)
                << line.toStdString();
        }
    }
}

TEST_F(BundledData, CatalogueIsTheEncodedSource) {
    const QByteArray source = ReadAll("abbreviations.txt");
    ASSERT_FALSE(source.isEmpty());
    QStringEncoder encoder("windows-1252");
    ASSERT_TRUE(encoder.isValid());
    QByteArray expected;
    for (const QByteArray& line : source.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const auto tab = line.indexOf('\t');
        // Zero would mean an empty abbreviation and -1 a line without a tab; both stop the test
        // and show the line.
        ASSERT_GT(tab, 0) << line.toStdString();
        // The encoder returns a result that is converted when the QByteArray is made, so
        // hasError() is asked after both halves.
        expected += QByteArray(encoder(QString::fromUtf8(line.left(tab)))) + "\r\n";
        expected += QByteArray(encoder(QString::fromUtf8(line.mid(tab + 1)))) + "\r\n";
        ASSERT_FALSE(encoder.hasError()) << line.toStdString();
    }
    // Compared inside EXPECT_TRUE so that a failure prints the hint and not two whole catalogues.
    EXPECT_TRUE(ReadAll("Einstellungen/Abkürzungen.ini") == expected)
        << "run tools/make-catalogue after changing data/abbreviations.txt";
}

struct Entry {
    std::string abbreviation;
    std::string description;
};

// The bundled catalogue's entries, read the way the program reads it: line pairs until the end.
std::vector<Entry> BundledEntries() {
    const QByteArray bytes = ReadAll("Einstellungen/Abkürzungen.ini");
    qsizetype at = 0;
    // Hands out at most capacity bytes a call and moves at forward; once the data is used up it
    // returns 0. The lambda refers to bytes and at, which therefore have to outlive the reader.
    LineReader reader([&](char* buffer, std::size_t capacity) {
        const auto n = std::min<qsizetype>(static_cast<qsizetype>(capacity), bytes.size() - at);
        std::copy(bytes.constData() + at, bytes.constData() + at + n, buffer);
        at += n;
        return static_cast<std::size_t>(n);
    });
    std::vector<Entry> entries;
    // The end is tested between pairs only. The two reads are separate statements because their
    // order decides which line becomes the abbreviation.
    while (!reader.AtEnd()) {
        Entry entry;
        entry.abbreviation = std::string(reader.ReadLine());
        entry.description = std::string(reader.ReadLine());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// What a user types who writes the abbreviation in small letters (Windows-1252).
std::string LowerCased(std::string text) {
    for (char& ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // In Windows-1252 the accented capitals lie at 0xC0 to 0xDE, 32 below their small forms: Ä
        // at 0xC4 becomes ä at 0xE4. 0xD7 is the multiplication sign and has no small form; ß at
        // 0xDF lies outside the range.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            ch = static_cast<char>(byte + 32);
    }
    return text;
}

TEST_F(BundledData, EveryEntryIsFoundByItsAbbreviationTypedInSmallLetters) {
    const auto entries = BundledEntries();
    // Also makes sure that the loop below has something to check; an unreadable catalogue would
    // give no usable entries.
    EXPECT_GE(entries.size(), 3000u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.abbreviation);
        EXPECT_EQ(UpperCased(entry.abbreviation), entry.abbreviation)
            << "abbreviations are stored in capitals; the usual spelling opens the description";
        // Goes to small letters and back, so a letter that UpperCased does not restore makes the
        // search miss its own entry.
        EXPECT_TRUE(Contains(entry.abbreviation, UpperCased(LowerCased(entry.abbreviation))));
        EXPECT_TRUE(Contains(entry.abbreviation, UpperCased(entry.abbreviation)));
        EXPECT_FALSE(entry.description.empty());
    }
}

TEST_F(BundledData, CatalogueDecodesAsWindows1252) {
    const QByteArray bytes = ReadAll("Einstellungen/Abkürzungen.ini");
    QStringDecoder decoder("windows-1252");
    ASSERT_TRUE(decoder.isValid());
    // Stored as a QString first, because the conversion has to run before hasError() can tell
    // anything.
    const QString text = decoder(bytes);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    // Decoded, it is the source's text: nothing was lost on the way.
    QString expected;
    const QString source = QString::fromUtf8(ReadAll("abbreviations.txt"));
    for (const QString& line : source.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Replaces every tab of the line, while the encoding test above splits at the first. Both
        // can pass only if each source line has exactly one.
        expected += QString(line).replace('\t', "\r\n") + "\r\n";
    }
    EXPECT_TRUE(text == expected);
}

TEST_F(BundledData, SeveralMeaningsOfAnAbbreviationFollowOneAnother) {
    const auto entries = BundledEntries();
    // Row numbers are added in file order, so each list is ascending and its first and last
    // entries mark the span. Rows 4, 5, 6 give 6 - 4 + 1 = 3 for three rows; rows 4, 5, 9 give 6
    // and fail.
    std::map<std::string, std::vector<std::size_t>> rows;
    for (std::size_t i = 0; i < entries.size(); ++i)
        rows[entries[i].abbreviation].push_back(i);
    for (const auto& [abbreviation, at] : rows)
        EXPECT_EQ(at.back() - at.front() + 1, at.size()) << abbreviation;
    for (const char* repeated : {"ATM", "PC", "MAC", "DPI", "CD"}) {
        SCOPED_TRACE(repeated);
        // The lookup adds an empty list for an abbreviation that is missing, which then fails with
        // a size of 0.
        EXPECT_GE(rows[repeated].size(), 2u);
    }
}

// What an entry's description says the abbreviation stands for: everything before the closing
// explanation, without a leading spelling that only repeats the abbreviation; the whole
// description where nothing else is left. Compared in small letters.
std::string MeaningOf(const Entry& entry) {
    const std::string dash = " \x96 ";  // the en dash between the parts, in Windows-1252
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = entry.description.find(dash, start)) != std::string::npos;
         start = at + dash.size())
        parts.push_back(entry.description.substr(start, at - start));
    parts.push_back(entry.description.substr(start));
    // Drops the closing explanation. The line above has added at least one part, so the vector is
    // not empty here. A description without a dash loses its single part and is then returned
    // whole.
    parts.pop_back();
    // With IPV6 the part "IPv6" goes and "internet protocol version 6" remains. With ERLANG
    // nothing is left after this step, so the whole description counts.
    if (!parts.empty() && LowerCased(parts.front()) == LowerCased(entry.abbreviation))
        parts.erase(parts.begin());
    if (parts.empty()) return LowerCased(entry.description);
    std::string meaning;
    for (const auto& part : parts)
        meaning += part + dash;
    return LowerCased(meaning);
}

TEST(MeaningOfAnEntry, IsItsExpansionWithoutTheSpellingAndTheExplanation) {
    const std::string dash = " \x96 ";
    const struct {
        Entry entry;
        std::string meaning;
    } cases[] = {
        {{"IPV6", "IPv6" + dash + "Internet Protocol Version 6" + dash + "IP mit 128 Bit"},
         "internet protocol version 6" + dash},
        {{"AAC", "Advanced Audio Coding" + dash + "Audioformat"}, "advanced audio coding" + dash},
        {{"ERLANG", "Erlang" + dash + "Programmiersprache"},
         "erlang" + dash + "programmiersprache"},
        {{"3D", "dreidimensional"}, "dreidimensional"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeaningOf(c.entry), c.meaning) << c.entry.description;
}

TEST_F(BundledData, NoAbbreviationRepeatsAMeaning) {
    // For each abbreviation, maps a meaning to the description that first had it. The same meaning
    // under two different abbreviations is allowed.
    std::map<std::string, std::map<std::string, std::string>> seen;
    for (const auto& entry : BundledEntries()) {
        auto& meanings = seen[entry.abbreviation];
        // emplace leaves an existing entry alone, so at->second is the earlier description.
        // "Compact Disc" and "compact disc" before different explanations would collide here.
        const auto [at, fresh] = meanings.emplace(MeaningOf(entry), entry.description);
        EXPECT_TRUE(fresh) << entry.abbreviation << ": \"" << entry.description << "\" repeats \""
                           << at->second << "\"";
    }
}

}  // namespace
