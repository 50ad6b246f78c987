// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/row_store.h"

#include "list/masked_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tk::ColourKind;
using tk::detail::RowStore;

// Checks a row store through its public calls: two-cell rows go in with AppendCells, and cell
// text, raw column bytes and colours are read back and compared with expected values kept beside
// the store. Each test builds its own store, so no state passes between them; within a test the
// order of calls matters, because a column, colour or reset acts on the rows present at that
// moment. Cells gathers one row over ColumnCount, so comparing its result also checks the number
// of columns. The last test leaves the store aside and checks the masked byte copy by itself.
std::vector<std::string> Cells(const RowStore& store, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < store.ColumnCount(); ++c)
        cells.emplace_back(store.Cell(row, c));
    return cells;
}

// AppendCells takes two cells whatever the column count. With one column the second cell is
// dropped, with three the last stays empty. The case with an embedded NUL and a CR shows that
// cells are kept by length and not ended at a special byte.
TEST(RowStore, RowsOfTwoCellsFillTheColumnsThereAre) {
    const std::pair<std::string, std::string> cases[] = {
        {"CPU", "Prozessor"},
        {"", ""},
        {"a", ""},
        {"", "b"},
        {std::string("a\0\r", 3), "\t"},
        {std::string(100, 'x'), std::string(33, 'y')},
    };
    for (int columns : {1, 2, 3}) {
        RowStore store(columns);
        for (const auto& [first, second] : cases)
            ASSERT_TRUE(store.AppendCells(first, second));
        // Must stop the test on a mismatch: the loop below runs to RowCount and indexes cases with
        // it, so a surplus row would read past the array.
        ASSERT_EQ(store.RowCount(), static_cast<int>(std::size(cases)));
        for (int r = 0; r < store.RowCount(); ++r) {
            std::vector<std::string> expected{cases[r].first, cases[r].second, ""};
            // Cuts the three-cell row to the width under test: for {"a", ""} one column leaves
            // {"a"}, two leave {"a", ""}, and three keep the extra "".
            expected.resize(static_cast<std::size_t>(columns));
            EXPECT_EQ(Cells(store, r), expected) << columns << " columns, row " << r;
        }
    }
}

TEST(RowStore, MissingRowsAndColumnsAreEmpty) {
    RowStore store(2);
    store.AppendCells("a", "b");
    EXPECT_EQ(store.Cell(-1, 0), "");
    // With one row stored, index 1 equals the row count and is the first missing row; column 2
    // below is the same edge for columns.
    EXPECT_EQ(store.Cell(1, 0), "");
    EXPECT_EQ(store.Cell(0, 2), "");
    EXPECT_EQ(store.Cell(0, -1), "");
    EXPECT_EQ(store.Column(2).rows, 0);
}

TEST(RowStore, ColumnBytesStayContiguousWhileGrowing) {
    RowStore store(2);
    store.Reserve(10, 100);  // far too small: growing must keep every cell
    std::vector<std::string> expected;
    for (int r = 0; r < 100'000; ++r) {
        // Length and letter follow different cycles, 13 and 26, so neighbouring cells differ in
        // length: row 0 is empty, row 27 is "B". Misplaced ends would therefore show up as wrong
        // text.
        std::string abbreviation(static_cast<std::size_t>(r % 13), static_cast<char>('A' + r % 26));
        expected.push_back(abbreviation);
        store.AppendCells(abbreviation, "Beschreibung " + std::to_string(r));
    }
    const tk::ListColumnBytes column = store.Column(0);
    ASSERT_EQ(column.rows, 100'000);
    ASSERT_NE(column.narrowEnds, nullptr);
    uint64_t start = 0;
    // An end is the offset just past its cell, and a cell starts where the previous one ended. The
    // first lengths 0, 1, 2, 3 give the ends 0, 1, 3, 6, so row 3 is bytes 3 to 5. This holds only
    // if the cells lie in row order without gaps.
    for (int r = 0; r < column.rows; ++r) {
        const std::string cell(column.bytes + start, column.narrowEnds[r] - start);
        ASSERT_EQ(cell, expected[static_cast<std::size_t>(r)]) << r;
        start = column.narrowEnds[r];
    }
    EXPECT_EQ(store.Cell(99'999, 1), "Beschreibung 99999");
}

TEST(RowStore, CellsOfEveryLengthAreCopiedWhole) {
    RowStore store(2);
    std::vector<std::string> cells;
    for (std::size_t length = 0; length <= 80; ++length) {
        std::string cell(length, ' ');
        // The step of 7 has no common factor with 90, so no character repeats within a cell of up
        // to 80 bytes, and a piece copied twice or shifted is noticed. Length 2 gives "#*".
        for (std::size_t i = 0; i < length; ++i)
            cell[i] = static_cast<char>('!' + (i * 7 + length) % 90);
        cells.push_back(cell);
        store.AppendCells(cell, std::string(length % 5, 'x'));
    }
    for (int r = 0; r < store.RowCount(); ++r) {
        // One row was appended per length starting at 0, so the row number is also the length of
        // its first cell.
        ASSERT_EQ(store.Cell(r, 0), cells[static_cast<std::size_t>(r)]) << "length " << r;
        ASSERT_EQ(store.Cell(r, 1), std::string(static_cast<std::size_t>(r) % 5, 'x'));
    }
}

TEST(RowStore, ColumnAddedLaterIsEmptyInEarlierRowsAndTakesTheirColours) {
    RowStore store(1);
    // The store has one column here, so "x" is discarded; adding a column later must give "" for
    // this row and not bring "x" back.
    store.AppendCells("a", "x");
    store.SetRowColours(0, 0x123456, 0x654321);
    ASSERT_TRUE(store.AddColumn());
    store.AppendCells("b", "y");
    EXPECT_EQ(Cells(store, 0), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Cells(store, 1), (std::vector<std::string>{"b", "y"}));
    EXPECT_EQ(store.CellColour(0, 0, ColourKind::Text), 0x123456u);
    EXPECT_EQ(store.CellColour(0, 1, ColourKind::Background), 0x654321u);
    EXPECT_EQ(store.CellColour(1, 1, ColourKind::Text), std::nullopt);
}

TEST(RowStore, RowsHaveNoColourUntilOneIsSet) {
    RowStore store(2);
    store.AppendCells("a", "b");
    EXPECT_EQ(store.CellColour(0, 0, ColourKind::Text), std::nullopt);
    EXPECT_EQ(store.CellColour(0, 1, ColourKind::Background), std::nullopt);
    // Black is a colour, not the absence of one; only 24 bits are kept.
    store.SetRowColours(0, 0xFF00FF00, 0x000000);
    EXPECT_EQ(store.CellColour(0, 1, ColourKind::Background), 0u);
    EXPECT_EQ(store.CellColour(0, 0, ColourKind::Text), 0x00FF00u);
    EXPECT_EQ(store.CellColour(0, 2, ColourKind::Text), std::nullopt);  // no such column
}

TEST(RowStore, ColoursOfMissingRowsAreIgnored) {
    RowStore store(2);
    store.SetRowColours(3, 1, 2);
    store.AppendCells("a", "");
    // Row 1 is one past the single row. Neither this call nor the earlier one on the empty store
    // may leave a colour on row 0.
    store.SetRowColours(1, 1, 2);
    store.SetRowColours(-1, 1, 2);
    EXPECT_EQ(store.CellColour(0, 0, ColourKind::Text), std::nullopt);
    EXPECT_EQ(store.CellColour(0, 1, ColourKind::Background), std::nullopt);
}

TEST(RowStore, LaterColoursWinOverEarlierOnes) {
    constexpr tk::Colour kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = 0xFF0000;
    for (int rows : {3, 50'000}) {  // few coloured rows, and enough to clear everything
        RowStore store(2);
        for (int r = 0; r < rows; ++r)
            store.AppendCells("a", "b");
        for (int r = 0; r < rows; r += 2)
            store.SetRowColours(r, kWhite, kBlue);
        store.SetRowColours(1, 0x123456, 0x654321);  // a second look
        EXPECT_EQ(store.CellColour(0, 1, ColourKind::Background), kBlue);
        EXPECT_EQ(store.CellColour(1, 0, ColourKind::Background), 0x654321u);
        // Holds for two reasons: with 3 rows, row 3 does not exist; with 50,000 it exists but is
        // odd, and the loop above coloured even rows.
        EXPECT_EQ(store.CellColour(3, 0, ColourKind::Background), std::nullopt);

        store.SetAllRowsColours(kBlack, kWhite);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(store.CellColour(r, c, ColourKind::Text), kBlack) << rows << " " << r;
                ASSERT_EQ(store.CellColour(r, c, ColourKind::Background), kWhite) << r;
            }
        }
        store.SetRowColours(2, kWhite, kBlue);
        EXPECT_EQ(store.CellColour(2, 0, ColourKind::Text), kWhite);
        EXPECT_EQ(store.CellColour(2, 1, ColourKind::Background), kBlue);
        EXPECT_EQ(store.CellColour(0, 0, ColourKind::Background), kWhite);

        // A second reset clears the single rows again.
        store.SetAllRowsColours(kBlack, kWhite);
        EXPECT_EQ(store.CellColour(2, 1, ColourKind::Background), kWhite);

        // Rows added afterwards had no part in the reset.
        store.AppendCells("neu", "");
        // The old rows were 0 to rows - 1, so index rows is the one just appended.
        EXPECT_EQ(store.CellColour(rows, 0, ColourKind::Text), std::nullopt);
        store.SetRowColours(rows, kWhite, kBlue);
        EXPECT_EQ(store.CellColour(rows, 1, ColourKind::Background), kBlue);
    }
}

TEST(RowStore, EndsWidenTo64BitsOnceTheFirstColumnPassesTheLimit) {
    // The limit is a parameter so the change of width is seen without gigabytes of cells.
    constexpr uint64_t kLimit = 10;
    RowStore store(2, kLimit);
    const std::pair<std::string, std::string> rows[] = {
        {"ABCD", "x"},
        {"EFGHIJ", "y"},             // column 0 at exactly the limit: still narrow
        {"K", "z"},                  // one byte past it
        {"", std::string(20, 'w')},  // column 1 keeps lengths and no ends: no limit
        {"LMNOP", ""},
    };
    // The ends run 4, 10, 11: row 1 reaches the limit of 10 and stays narrow, row 2 passes it. The
    // width does not go back afterwards, even when row 3 adds no bytes to column 0.
    const bool wideAfter[] = {false, false, true, true, true};
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        ASSERT_TRUE(store.AppendCells(rows[r].first, rows[r].second));
        // Fetched anew after each append, since the change of width swaps which of the two end
        // pointers is set; exactly one is expected to be non-null.
        const tk::ListColumnBytes column = store.Column(0);
        EXPECT_EQ(column.wideEnds != nullptr, wideAfter[r]) << "row " << r;
        EXPECT_EQ(column.narrowEnds == nullptr, wideAfter[r]);
        EXPECT_EQ(store.Column(1).rows, 0) << "only the first column gives its ends";
        // Every earlier cell reads the same through the widened ends.
        for (std::size_t k = 0; k <= r; ++k) {
            EXPECT_EQ(store.Cell(static_cast<int>(k), 0), rows[k].first) << r << " " << k;
            EXPECT_EQ(store.Cell(static_cast<int>(k), 1), rows[k].second) << r << " " << k;
        }
    }
    const tk::ListColumnBytes column = store.Column(0);
    // Running sums of the first cells' lengths 4, 6, 1, 0 and 5. The empty cell repeats the end
    // before it, and the first two values must survive the widening.
    const uint64_t expectedEnds[] = {4, 10, 11, 11, 16};
    for (int r = 0; r < column.rows; ++r)
        EXPECT_EQ(column.wideEnds[r], expectedEnds[r]) << r;
}

TEST(RowStore, TheLookAndARowsOwnColoursOverrideEachOtherInOrder) {
    RowStore store(2);
    for (int r = 0; r < 4; ++r)
        store.AppendCells("a", "b");
    store.SetRowColours(0, 0x222222, 0x333333);  // the first look
    store.SetRowColours(1, 0x222222, 0x333333);
    store.SetRowColours(0, 0x444444, 0x555555);  // a second look: row 0's own
    EXPECT_EQ(store.CellColour(0, 0, ColourKind::Background), 0x555555u);
    EXPECT_EQ(store.CellColour(0, 1, ColourKind::Text), 0x444444u);
    EXPECT_EQ(store.CellColour(1, 1, ColourKind::Text), 0x222222u);
    store.SetRowColours(0, 0x222222, 0x333333);  // the first look again, over its own
    EXPECT_EQ(store.CellColour(0, 0, ColourKind::Background), 0x333333u);
    EXPECT_EQ(store.CellColour(2, 0, ColourKind::Text), std::nullopt);

    // A column added later shows its row's colours, of the look or its own.
    store.SetRowColours(3, 0x666666, 0x777777);
    ASSERT_TRUE(store.AddColumn());
    EXPECT_EQ(store.CellColour(0, 2, ColourKind::Text), 0x222222u);
    EXPECT_EQ(store.CellColour(3, 2, ColourKind::Background), 0x777777u);
    EXPECT_EQ(store.CellColour(2, 2, ColourKind::Text), std::nullopt);
}

TEST(RowStore, RowsOfManyDifferentColoursKeepTheirOwn) {
    constexpr int kRows = 600;
    RowStore store(2);
    for (int r = 0; r < kRows; ++r)
        store.AppendCells("a", "b");
    store.SetAllRowsColours(0, 0xFFFFFF);
    // Gives 600 distinct pairs, row r getting text r and background r + 1000, so a row that took
    // another's colours would be caught.
    for (int r = 0; r < kRows; ++r)
        store.SetRowColours(r, static_cast<tk::Colour>(r), static_cast<tk::Colour>(r + 1000));
    store.SetRowColours(7, 1, 2);  // an old row, recoloured after the looks ran out
    for (int r = 0; r < kRows; ++r) {
        const tk::Colour text = r == 7 ? 1 : static_cast<tk::Colour>(r);
        const tk::Colour background = r == 7 ? 2 : static_cast<tk::Colour>(r + 1000);
        ASSERT_EQ(store.CellColour(r, 1, ColourKind::Text), text) << r;
        ASSERT_EQ(store.CellColour(r, 0, ColourKind::Background), background) << r;
    }
    store.SetAllRowsColours(0, 0xFFFFFF);
    for (int r = 0; r < kRows; ++r)
        ASSERT_EQ(store.CellColour(r, 1, ColourKind::Background), 0xFFFFFFu) << r;
}

TEST(RowStore, LaterColumnsFindEveryCellByItsBlockAndTheLengthsBeforeIt) {
    // Cells of every length, long ones (255 bytes and more) among them, across many blocks of
    // 64 rows, and a column added when rows exist.
    RowStore store(2);
    std::vector<std::string> expected;
    auto description = [](int r) {
        // The first matching rule wins: row 3 gets 258 bytes, row 29 gets 254, row 30 gets 30.
        // Long and short cells thus mix within a block, and a wrong length shifts the cells after
        // it.
        const std::size_t length = r % 17 == 3   ? 255 + static_cast<std::size_t>(r % 300)
                                   : r % 29 == 0 ? 254
                                                 : static_cast<std::size_t>(r % 90);
        return std::string(length, static_cast<char>('a' + r % 26));
    };
    for (int r = 0; r < 1000; ++r) {
        expected.push_back(description(r));
        ASSERT_TRUE(store.AppendCells("A", expected.back()));
    }
    // 1000 is 15 * 64 + 40, so the column arrives in the middle of a block, and the rows appended
    // next share that block with older ones.
    ASSERT_TRUE(store.AddColumn());
    for (int r = 1000; r < 1100; ++r) {
        expected.push_back(description(r));
        ASSERT_TRUE(store.AppendCells("B", expected.back()));
    }
    for (int r = 0; r < store.RowCount(); ++r) {
        ASSERT_EQ(store.Cell(r, 1), expected[static_cast<std::size_t>(r)]) << r;
        ASSERT_EQ(store.Cell(r, 2), "") << r;
    }
    EXPECT_EQ(store.Cell(1100, 1), "");
}

TEST(MaskedCopy, CopiesEveryLengthAndTouchesNothingAround) {
    // The skip is decided at run time, so the code below is still compiled and CopyMasked has to
    // be declared on platforms without masked copies too.
    if (!tk::detail::kMaskedCopy) GTEST_SKIP() << "no masked byte loads and stores here";
    std::string from(300, ' ');
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = static_cast<char>('!' + i % 90);
    for (std::size_t length = 0; length <= 200; ++length) {
        for (std::size_t offset : {0u, 1u, 63u}) {
            // The fill byte 0x01 never occurs in the source, whose bytes start at '!', so any
            // other byte marks a write. The furthest copy ends at 64 + 63 + 200 = 327, leaving
            // guard bytes on both sides within the 400.
            std::string to(400, '\x01');
            tk::detail::CopyMasked(to.data() + 64 + offset, from.data() + offset, length);
            EXPECT_EQ(to.substr(64 + offset, length), from.substr(offset, length)) << length;
            EXPECT_EQ(to.find_first_not_of('\x01'), length == 0 ? std::string::npos : 64 + offset);
            // For length 0 nothing is found, and npos + 1 wraps round to 0, which is why 0 is
            // expected there.
            EXPECT_EQ(to.find_last_not_of('\x01') + 1, length == 0 ? 0 : 64 + offset + length);
        }
    }
}

}  // namespace
