// SPDX-License-Identifier: GPL-3.0-or-later
// LoadCatalogue from files in a temporary working folder into the real list, offscreen.
#include "catalogue/load_catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_window.h"
#include "list_rows.h"
#include "tk/testing.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Takes the cells as the bytes the list stores, so they can be compared with the bytes of the
// file. `Shown` asks the Qt model instead and gets the decoded characters.
Rows ListRows() {
    Rows rows;
    for (int r = 0; r < tk::ListRowCount(kAbbreviationList); ++r)
        rows.emplace_back(testsupport::CellText(kAbbreviationList, r, 0),
                          testsupport::CellText(kAbbreviationList, r, 1));
    return rows;
}

std::string Shown(int row, int column) {
    const QAbstractItemModel* model = tk::testing::List(kAbbreviationList)->model();
    return model->data(model->index(row, column)).toString().toStdString();
}

class LoadCatalogueTest : public CatalogueWindowTest {
  protected:
    void SetUp() override {
        // The path is relative to the working folder. `remove_all` accepts a folder that does not
        // exist, so the first test needs no special treatment.
        std::filesystem::remove_all("Einstellungen");
        OpenListWindow();
    }
};

// Needed for the NUL case, whose 7 bytes would otherwise be cut to "ab".
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

TEST_F(LoadCatalogueTest, LinePairsBecomeRows) {
    struct Case {
        const char* name;
        std::string file;
        Rows rows;
    };
    // Lines are taken two at a time whatever they hold. "a\n\rb\r\nc\r\n" is read as a, blank, b,
    // c and gives the rows (a, blank) and (b, c); a last line without a partner gets an empty
    // description.
    const Case cases[] = {
        {"two lines", "CPU\r\nProzessor\r\n", {{"CPU", "Prozessor"}}},
        {"no end after the last line", "CPU\r\nProzessor", {{"CPU", "Prozessor"}}},
        {"odd line count", "a\r\nb\r\nc\r\n", {{"a", "b"}, {"c", ""}}},
        {"LF", "a\nb\nc\nd\n", {{"a", "b"}, {"c", "d"}}},
        {"CR", "a\rb\rc\rd\r", {{"a", "b"}, {"c", "d"}}},
        {"mixed", "a\r\nb\nc\rd", {{"a", "b"}, {"c", "d"}}},
        {"LF CR shifts the pairing", "a\n\rb\r\nc\r\n", {{"a", ""}, {"b", "c"}}},
        {"blank abbreviation", "\r\nx\r\ny\r\n", {{"", "x"}, {"y", ""}}},
        {"only CR LF", "\r\n", {{"", ""}}},
        {"NUL", Bytes("ab\0cd\r\n", 7), {{"ab", "cd"}}},
        {"duplicates",
         "PC\r\nPersonal Computer\r\nPC\r\nPolitical Correctness\r\n",
         {{"PC", "Personal Computer"}, {"PC", "Political Correctness"}}},
        {"TAB and blanks", " CPU \r\nZentral\teinheit  \r\n", {{" CPU ", "Zentral\teinheit  "}}},
        {"binary bytes", "\x01\x80\xff\r\n\x1a\x7f", {{"\x01\x80\xff", "\x1a\x7f"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenListWindow();
        WriteCatalogue(c.file);
        LoadCatalogue();
        EXPECT_EQ(ListRows(), c.rows);
        // `ListRows` goes by the toolkit's row count; the Qt model behind the view has to agree
        // with it.
        EXPECT_EQ(tk::testing::List(kAbbreviationList)->model()->rowCount(),
                  static_cast<int>(c.rows.size()));
    }
}

TEST_F(LoadCatalogueTest, CellsAreShownFromWindows1252) {
    // The literal is split after \xBF because a hex escape takes in all hex digits that follow,
    // and the C of "CPU" is one.
    WriteCatalogue(
        "\xEF\xBB\xBF"
        "CPU\r\nProzessor f\xC3\xBCr \x80 und \xE4\r\n");
    LoadCatalogue();
    // An ASSERT, because the lines below read row 0.
    ASSERT_EQ(tk::ListRowCount(kAbbreviationList), 1);
    // A UTF-8 file shows its byte-order mark and each of its umlauts as several characters.
    EXPECT_EQ(Shown(0, 0),
              "\xC3\xAF\xC2\xBB\xC2\xBF"
              "CPU");                                                                  // ï»¿CPU
    EXPECT_EQ(Shown(0, 1), "Prozessor f\xC3\x83\xC2\xBCr \xE2\x82\xAC und \xC3\xA4");  // Ã¼, €, ä
}

TEST_F(LoadCatalogueTest, FilesThatCannotBeReadLeaveTheListEmpty) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*make)();
    };
    const Case cases[] = {
        {"missing", [] { std::filesystem::create_directory("Einstellungen"); }},
        {"folder", [] { std::filesystem::create_directories(kCataloguePath); }},
        {"FIFO",
         [] {
             std::filesystem::create_directory("Einstellungen");
             // Opening a FIFO for reading normally blocks until someone opens it for writing,
             // which nobody does here; a loader that simply opened the path would hang. A failed
             // ASSERT leaves only this lambda, not the test.
             ASSERT_EQ(mkfifo(kCataloguePath.c_str(), 0600), 0);
         }},
        {"link to /dev/zero",
         [] {
             std::filesystem::create_directory("Einstellungen");
             // /dev/zero delivers bytes without end, so reading it to the end would not finish.
             std::filesystem::create_symlink("/dev/zero", kCataloguePath);
         }},
        {"dangling link",
         [] {
             std::filesystem::create_directory("Einstellungen");
             // `create_symlink` does not ask whether its target exists, so the link can point to
             // nothing.
             std::filesystem::create_symlink("nirgends.ini", kCataloguePath);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the previous case made; `mkfifo` and `create_symlink` fail if the path
        // is already taken.
        std::filesystem::remove_all("Einstellungen");
        OpenListWindow();
        c.make();
        LoadCatalogue();
        EXPECT_EQ(tk::ListRowCount(kAbbreviationList), 0);
    }
}

TEST_F(LoadCatalogueTest, LinkToARegularFileIsRead) {
    std::filesystem::create_directory("Einstellungen");
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before it is loaded.
    std::ofstream("wirklich.ini", std::ios::binary) << "CPU\r\nProzessor\r\n";
    // A relative link target is resolved from the folder of the link, not from the working folder;
    // hence the absolute path.
    std::filesystem::create_symlink(std::filesystem::absolute("wirklich.ini"), kCataloguePath);
    LoadCatalogue();
    EXPECT_EQ(ListRows(), (Rows{{"CPU", "Prozessor"}}));
}

// "VmRSS" or "VmHWM" of this process in kB, or -1.
long StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // `rfind` with position 0 tests whether the line starts with the key. `stol` skips the blanks
    // after the colon and stops before the unit: "VmRSS:   5120 kB" gives 5120.
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    // The memory check further down is left out when the value is missing.
    return -1;
}

TEST_F(LoadCatalogueTest, AHundredMegabyteLineLoadsWithMemoryInProportion) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine count towards the peak";
#endif
    constexpr std::size_t kLine = 100u << 20;
    {
        // The inner block frees this string before the memory is measured, so it does not count
        // towards the starting value.
        std::string line(kLine, 'A');
        // One byte outside ASCII in the middle shows later that the inside of the line arrived
        // unchanged, not just its length.
        line[kLine / 2] = '\x9A';
        WriteCatalogue(line + "\r\nlang\r\nkurz\r\nKurz\r\n");
    }
    // Peak memory from here on, as far as the kernel lets it be reset.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS");
    LoadCatalogue();
    // Read directly after loading, because `ListRows` below copies the long line once more and
    // would raise the peak.
    const long peak = StatusKilobytes("VmHWM");
    ASSERT_EQ(tk::ListRowCount(kAbbreviationList), 2);
    // A view, so checking the size and the middle byte needs no further copy of 100 MB.
    const std::string_view first = testsupport::CellText(kAbbreviationList, 0, 0);
    EXPECT_EQ(first.size(), kLine);
    EXPECT_EQ(first[kLine / 2], '\x9A');
    EXPECT_EQ(testsupport::CellText(kAbbreviationList, 0, 1), "lang");
    EXPECT_EQ(ListRows()[1], (std::pair<std::string, std::string>{"kurz", "Kurz"}));
    // At most the reader's and the row's copy of the line while the list takes its own.
    if (before > 0 && peak >= before) {
        // The limit is three times the line: 3 * 104857600 / 1024 = 307200 kB.
        EXPECT_LT(peak - before, static_cast<long>(3 * kLine / 1024)) << "kB above the start";
    }
}

}  // namespace
