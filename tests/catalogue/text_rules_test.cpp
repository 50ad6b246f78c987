// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/text_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(UpperCase, ByteRules) {
    struct Case {
        std::string text;
        std::string upper;
    };
    // The changed bytes drop by 0x20: E4 becomes C4 and FF becomes DF. That holds for F7 and FF
    // too, though the results are not their capitals. A NUL inside the text does not end it.
    const Case cases[] = {
        {"", ""},
        {"cpu", "CPU"},
        {"az", "AZ"},
        {"CPU-Cache 2.0", "CPU-CACHE 2.0"},
        {"`{@[", "`{@["},                                  // neighbours of the letter ranges stay
        {"\xE4\xF6\xFC", "\xC4\xD6\xDC"},                  // ä ö ü
        {"\xE0\xFE", "\xC0\xDE"},                          // ends of the upper range
        {"\xF7", "\xD7"},                                  // ÷ becomes ×
        {"\xFF", "\xDF"},                                  // ÿ becomes ß
        {"\xDF", "\xDF"},                                  // ß stays
        {"\xC4\xC0", "\xC4\xC0"},                          // capitals stay
        {"\x9A\x9C\x9E\xBF\x80", "\x9A\x9C\x9E\xBF\x80"},  // š œ ž ¿ €: capitals lie elsewhere
        {std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpperCased(c.text), c.upper) << c.text;
}

// What the search decides for one cell: the upper-cased search text found in the cell.
bool Matches(std::string_view cell, std::string_view searchText) {
    // Only the search text is raised; the cell is taken as it stands. So "cpu" finds the cell
    // "CPU" but not the cell "cpu".
    return Contains(cell, UpperCased(searchText));
}

TEST(Find, SearchTextAgainstCell) {
    struct Case {
        std::string cell;
        std::string searchText;
        bool match;
    };
    // The literal with \xDF is split before its E because a hex escape takes in every hex digit
    // that follows. The empty search text matches nothing, not even an empty cell.
    const Case cases[] = {
        {"CPU", "cpu", true},
        {"CPU-Cache", "cpu", true},
        {"cpu", "cpu", false},
        {"Cpu", "cpu", false},
        {"WLAN (Funk)", "wlan", true},
        {"CPUCPU", "cpu", true},
        {"\xC4RA", "\xE4", true},   // ä finds Ä
        {"\xE4ra", "\xE4", false},  // but not ä
        {"STRA\xDF"
         "E",
         "\xDF", true},              // ß finds ß
        {"STRASSE", "\xDF", false},  // and nothing else
        {"SS", "\xDF", false},
        {"MA\xDF", "\xFF", true},  // ÿ finds ß
        {"\xFF", "\xFF", false},
        {" CPU", " cpu", true},  // blanks count
        {"CPU", " cpu", false},
        {"CPU ", "cpu ", true},
        {"CPU", "cpu ", false},
        {"A\tB", "a\tb", true},
        {"CPU", "", false},  // empty pattern
        {"", "", false},
        {"", "a", false},      // empty cell
        {"CP", "cpu", false},  // longer pattern
        {"PC", "cp", false},
        {"ABC", "abc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.cell, c.searchText), c.match) << c.cell << " / " << c.searchText;
}

// Both forms of the ends are kept; the tests look through each.
struct Column {
    // The cells back to back with nothing between them, so a hit here may run across two cells.
    std::string bytes;
    // Where each cell stops, exclusive; it starts at the end before it, the first at 0. "AB",
    // "CD", "" give the ends 2, 4, 4.
    std::vector<uint32_t> narrowEnds;
    std::vector<uint64_t> wideEnds;
    // The same cells apart, for the comparison row by row.
    std::vector<std::string> cells;

    void Add(const std::string& cell) {
        cells.push_back(cell);
        bytes += cell;
        // The cast loses nothing here: the largest column has 400 cells of at most 7 bytes.
        narrowEnds.push_back(static_cast<uint32_t>(bytes.size()));
        wideEnds.push_back(bytes.size());
    }
    // The view points into the vectors and the string, so it must not be used after another Add,
    // which may move them, or after the column is gone. The pointer to the form of ends not chosen
    // is null.
    CellColumn View(bool wide = false) const {
        const int rows = static_cast<int>(cells.size());
        if (wide) return {bytes.data(), nullptr, wideEnds.data(), rows};
        return {bytes.data(), narrowEnds.data(), nullptr, rows};
    }
};

std::vector<int> BulkMatches(const Column& column, std::string_view pattern) {
    // Indexed by `wide`: 0 for the 32-bit ends, 1 for the 64-bit ones. Both must agree before the
    // first stands for the result.
    std::vector<int> rows[2];
    for (bool wide : {false, true})
        ForEachMatchingRow(column.View(wide), pattern, [&](int row) { rows[wide].push_back(row); });
    EXPECT_EQ(rows[0], rows[1]) << "32-bit and 64-bit ends disagree on '" << pattern << "'";
    return rows[0];
}

// The yardstick for the bulk search: the rule for one cell applied to each row, which cannot see
// past a cell's end. The rows come out ascending, as the lower_bound below needs.
std::vector<int> CellByCellMatches(const Column& column, std::string_view pattern) {
    std::vector<int> rows;
    for (std::size_t r = 0; r < column.cells.size(); ++r)
        if (Contains(column.cells[r], pattern)) rows.push_back(static_cast<int>(r));
    return rows;
}

TEST(BulkFind, HitsAcrossCellEndsDoNotCount) {
    Column column;
    for (const char* cell : {"AB", "CD", "", "ABCD", "A", "BC", "DAB"})
        column.Add(cell);
    // The bytes run together as ABCDABCDABCDAB, with BC at 1, 5 and 9. The hit at 1 joins the end
    // of row 0 to the start of row 1 and is dropped; the others lie inside rows 3 and 5.
    EXPECT_EQ(BulkMatches(column, "BC"), (std::vector<int>{3, 5}));
    EXPECT_EQ(BulkMatches(column, "AB"), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(BulkMatches(column, "DA"), (std::vector<int>{6}));
    EXPECT_EQ(BulkMatches(column, "ABC"), (std::vector<int>{3}));
    EXPECT_EQ(BulkMatches(column, ""), (std::vector<int>{}));
    // ABCDA does occur in the joined bytes, but is longer than any cell.
    EXPECT_EQ(BulkMatches(column, "ABCDA"), (std::vector<int>{}));
}

TEST(BulkFind, EmptyColumns) {
    Column none;
    EXPECT_TRUE(BulkMatches(none, "A").empty());
    // Unlike the column before, this one has rows but no bytes.
    Column blanks;
    for (int i = 0; i < 5; ++i)
        blanks.Add("");
    EXPECT_TRUE(BulkMatches(blanks, "A").empty());
    EXPECT_EQ(NextMatchingRow(CellColumn{nullptr, nullptr, nullptr, 0}, "A", 0), -1);
}

TEST(BulkFind, AgreesWithTheCellRuleOnRandomColumns) {
    // A fixed seed, so that a failing round can be run again.
    std::mt19937 random(1234);
    // Hits in most rows, and hits dozens of rows apart (an A in one byte of 60): the row of a
    // hit among the next few rows and far beyond them.
    const std::string dense = "ABCa \xDF";
    const std::string sparse = "A" + std::string(59, 'B');
    // Lengths start at 0, so empty cells and empty patterns occur too.
    auto text = [&](const std::string& alphabet, int maxLength) {
        std::string s(std::uniform_int_distribution<int>(0, maxLength)(random), ' ');
        for (char& c : s)
            c = alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 400; ++round) {
        const std::string& alphabet = round % 4 == 3 ? sparse : dense;
        Column column;
        const int rows = std::uniform_int_distribution<int>(0, 400)(random);
        for (int r = 0; r < rows; ++r)
            column.Add(text(alphabet, 7));
        for (int p = 0; p < 20; ++p) {
            // Random patterns over the sparse alphabet would be nearly all B, so every other one
            // is the rare A that makes hits far apart.
            const std::string pattern =
                &alphabet == &sparse && p % 2 == 0 ? "A" : text(alphabet, 4);
            const std::vector<int> expected = CellByCellMatches(column, pattern);
            ASSERT_EQ(BulkMatches(column, pattern), expected)
                << "round " << round << ", pattern '" << pattern << "'";
            // From a row in the middle: the first match at or after it.
            const int from = std::uniform_int_distribution<int>(0, rows)(random);
            // `from` may equal the number of rows, one past the last; then no match is expected.
            const auto next = std::lower_bound(expected.begin(), expected.end(), from);
            // The form of the ends changes every four rounds, so both forms meet both alphabets:
            // round 3 is sparse with 32-bit ends, round 7 sparse with 64-bit ones.
            ASSERT_EQ(NextMatchingRow(column.View(round / 4 % 2 == 1), pattern, from),
                      next == expected.end() || from >= rows ? -1 : *next)
                << "round " << round << ", pattern '" << pattern << "' from " << from;
        }
    }
}

TEST(BulkFind, StartsAtTheGivenRow) {
    Column column;
    for (const char* cell : {"X", "AX", "B", "XX"})
        column.Add(cell);
    for (bool wide : {false, true}) {
        EXPECT_EQ(NextMatchingRow(column.View(wide), "X", 0), 0);
        // The starting row itself counts: from 1 the answer is 1, while from 2 the search passes
        // over "B" to row 3.
        EXPECT_EQ(NextMatchingRow(column.View(wide), "X", 1), 1);
        EXPECT_EQ(NextMatchingRow(column.View(wide), "X", 2), 3);
        // Row 4 is just past the end and -1 lies before the start; both give -1, and a negative
        // start is not taken as row 0.
        EXPECT_EQ(NextMatchingRow(column.View(wide), "X", 4), -1);
        EXPECT_EQ(NextMatchingRow(column.View(wide), "X", -1), -1);
    }
}

}  // namespace

TEST(MatchCountText, WhatAScreenReaderSaysAfterASearch) {
    EXPECT_EQ(MatchCountText(0), "Kein Treffer");
    EXPECT_EQ(MatchCountText(1), "1 Treffer");
    EXPECT_EQ(MatchCountText(2), "2 Treffer");
    // The digits stand without separators between the thousands.
    EXPECT_EQ(MatchCountText(1000000), "1000000 Treffer");
    // A negative count reads like zero rather than showing its sign.
    EXPECT_EQ(MatchCountText(-1), "Kein Treffer");
}
