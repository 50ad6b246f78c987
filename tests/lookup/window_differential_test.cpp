// SPDX-License-Identifier: GPL-3.0-or-later
// The look-up programs against the window: the same file gives the same entries as the window's
// list, and the same search text finds the same rows as the window's search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/column_search.h"
#include "catalogue/load_catalogue.h"
#include "catalogue/lookup_rules.h"
#include "catalogue/mapped_scan.h"
#include "catalogue/text_rules.h"
#include "catalogue_window.h"
#include "list_rows.h"

namespace {

// Every line end, pairs shifted by empty lines, long lines across the readers' blocks, bytes of
// both upper-casing ranges, a byte-order mark, and a CR as the very last byte.
std::string EveryLineEndCase() {
    std::string file =
        "\xEF\xBB\xBF"
        "CPU\r\nProzessor\r\n";
    const std::string endTexts[] = {"\r\n", "\n", "\r", std::string(1, '\0'), "\n\r"};
    const std::string words[] = {"CPU",
                                 "CPU-Cache",
                                 "cpu",
                                 "\xC4RA",
                                 "\xE4ra",
                                 "STRA\xDF"
                                 "E",
                                 "",
                                 "WLAN (Funk)",
                                 "CD-R",
                                 " CPU ",
                                 "\x96\x80\x81",
                                 "Gr\xF6\xDF"
                                 "e"};
    std::mt19937 random(19);
    for (int i = 0; i < 6000; ++i) {
        std::string line = words[random() % std::size(words)];
        if (random() % 50 == 0) line += std::string(70000 + random() % 200000, 'X');
        file += line + endTexts[random() % std::size(endTexts)];
    }
    return file + "CPU\r";
}

class WindowDifferentialTest : public CatalogueWindowTest {};

TEST_F(WindowDifferentialTest, SameEntriesAndSameMatchesAsTheWindow) {
    const std::string bytes = EveryLineEndCase();
    WriteCatalogue(bytes);
    OpenListWindow();
    LoadCatalogue();

    int fd = -1;
    ASSERT_EQ(OpenCatalogueFile(kCataloguePath, fd), CatalogueOpen::Opened);
    std::vector<std::pair<std::string, std::string>> entries;
    ReadCatalogueEntries(fd, [&](std::string_view abbreviation, std::string_view description) {
        entries.emplace_back(abbreviation, description);
    });
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    const CatalogueColumns columns = ReadCatalogueColumns(fd);
    close(fd);

    const int rows = tk::ListRowCount(kAbbreviationList);
    ASSERT_GT(rows, 3000);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(rows));
    ASSERT_EQ(columns.Rows(), static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(entries[r].first, testsupport::CellText(kAbbreviationList, r, 0)) << r;
        ASSERT_EQ(entries[r].second, testsupport::CellText(kAbbreviationList, r, 1)) << r;
        ASSERT_EQ(columns.Abbreviation(r), entries[r].first) << r;
        ASSERT_EQ(columns.Description(r), entries[r].second) << r;
    }

    const tk::ListColumnBytes list = tk::ListColumn(kAbbreviationList, 0);
    const CellColumn window{list.bytes, list.narrowEnds, list.wideEnds, list.rows};
    for (const std::string text :
         {"cpu", "c", "\xE4", "\xFF", "\xDF", "wlan", " cpu ", "", "prozessor", "\x96", "x"}) {
        std::vector<int> byWindow;
        ForEachMatchingRow(window, UpperCased(text), [&](int row) { byWindow.push_back(row); });
        const LookupQuery query = MakeLookupQuery({text});
        std::vector<int> byLookup;
        std::string scratch;
        for (std::size_t r = 0; r < entries.size(); ++r)
            if (EntryMatches(query, entries[r].first, entries[r].second, scratch))
                byLookup.push_back(static_cast<int>(r));
        EXPECT_EQ(byLookup, byWindow) << text;
        // The service's search finds the same rows, ranked.
        std::vector<uint32_t> ranked = FindInColumns(columns, query, SIZE_MAX).Rows();
        std::sort(ranked.begin(), ranked.end());
        EXPECT_EQ(std::vector<int>(ranked.begin(), ranked.end()), byWindow) << text;
        // The terminal look-up's scan of the file as it lies in memory gives the same entries.
        std::vector<std::pair<std::string, std::string>> scanned, expected;
        ScanForAbbreviations(bytes, UpperCased(text), [&](std::string_view a, std::string_view d) {
            scanned.emplace_back(a, d);
        });
        for (const int row : byWindow)
            expected.push_back(entries[row]);
        EXPECT_EQ(scanned, expected) << text;
    }
    // Searching the descriptions too: the scan without regard to case finds what reading every
    // entry finds.
    for (const std::string text : {"cpu", "prozessor", "\xE4ra", "gr\xD6\xDF", "x", "e"}) {
        const LookupQuery query = MakeLookupQuery({text}, false, true);
        std::string scratch;
        std::vector<std::pair<std::string, std::string>> scanned, expected;
        for (const auto& entry : entries)
            if (EntryMatches(query, entry.first, entry.second, scratch)) expected.push_back(entry);
        ScanForFoldedEntries(bytes, query.foldedWords.front(),
                             [&](std::string_view a, std::string_view d) {
                                 if (EntryMatches(query, a, d, scratch)) scanned.emplace_back(a, d);
                             });
        EXPECT_EQ(scanned, expected) << text;
        EXPECT_FALSE(expected.empty()) << text;
    }
    // The scan counts lines as the reader does.
    EXPECT_EQ((CountLineEnds(bytes) + 1) / 2, entries.size());
}

}  // namespace
