// SPDX-License-Identifier: GPL-3.0-or-later
// The statement table: how the build step lays out its ranges and how the report reads them,
// including tables that are not well formed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fault/statement_numbers.h"
#include "fault/statement_table.h"
#include "statement_ranges.h"

namespace {

// Covers the way from code addresses to statement numbers: RangesOfPieces lays out ranges,
// ParseStatementTable reads them from bytes, StatementAtOffset searches them, and
// StatementNumberOfPlace maps a file and line. A range stores a start and a number and holds up to
// the next start; number 0 stands for no statement. Bytes builds the stored form, a header
// followed directly by the ranges. It takes the count and magic apart from the ranges, so a test
// can make them disagree with the data.
std::vector<std::byte> Bytes(const std::vector<StatementRange>& ranges, uint32_t count,
                             const char* magic = kStatementTableMagic) {
    StatementTableHeader header{};
    // Copies the full size of the field, so a magic passed in must be at least that long.
    std::memcpy(header.magic, magic, sizeof header.magic);
    header.count = count;
    std::vector<std::byte> bytes(sizeof header + ranges.size() * sizeof(StatementRange));
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, ranges.data(),
                ranges.size() * sizeof(StatementRange));
    return bytes;
}

TEST(StatementRanges, PiecesBecomeSortedMergedRangesWithGaps) {
    struct Case {
        const char* name;
        std::vector<CodePiece> pieces;
        std::vector<StatementRange> ranges;
    };
    // Starts are stored relative to this address: a piece at 0x1010 becomes offset 0x10.
    const uint64_t base = 0x1000;
    // The closing 0 range ends the last piece; without it the last number would hold for every
    // higher offset. In the overlap case the piece of 8 starts at 0x1020 but is cut to begin at
    // 0x1030, where the piece of 7 ends.
    const Case cases[] = {
        {"none", {}, {}},
        {"one piece ends with a 0 range", {{0x1010, 0x1020, 7}}, {{0x10, 7}, {0x20, 0}}},
        {"neighbours with one number merge",
         {{0x1010, 0x1018, 7}, {0x1018, 0x1020, 7}, {0x1020, 0x1030, 8}},
         {{0x10, 7}, {0x20, 8}, {0x30, 0}}},
        {"a gap between pieces reads 0",
         {{0x1040, 0x1050, 9}, {0x1010, 0x1020, 7}},
         {{0x10, 7}, {0x20, 0}, {0x40, 9}, {0x50, 0}}},
        {"the piece starting first wins an overlap",
         {{0x1010, 0x1030, 7}, {0x1020, 0x1040, 8}},
         {{0x10, 7}, {0x30, 8}, {0x40, 0}}},
        {"pieces of number 0 leading and between",
         {{0x1000, 0x1010, 0}, {0x1010, 0x1020, 5}, {0x1020, 0x1028, 0}, {0x1028, 0x1030, 5}},
         {{0x10, 5}, {0x20, 0}, {0x28, 5}, {0x30, 0}}},
        {"empty pieces are left out",
         {{0x1010, 0x1010, 3}, {0x1020, 0x1030, 4}},
         {{0x20, 4}, {0x30, 0}}},
        {"a start below the base gives no table", {{0x0ff0, 0x1010, 3}}, {}},
        {"a start beyond 32 bits gives no table",
         {{0x1000 + (1ull << 32), 0x2000 + (1ull << 32), 3}},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangesOfPieces(c.pieces, base), c.ranges) << c.name;
}

// Tries both sides of each boundary: a start belongs to its own range, so 0x1f still reads 7 and
// 0x20 reads 0. Offsets before the first start read 0 as well.
TEST(StatementTable, LooksUpTheRangeHoldingAnOffset) {
    const std::vector<StatementRange> ranges = {{0x10, 7}, {0x20, 0}, {0x40, 9}, {0x50, 0}};
    const std::vector<std::byte> bytes = Bytes(ranges, 4);
    const auto table = ParseStatementTable(bytes);
    ASSERT_EQ(table.size(), 4u);
    const std::pair<uint64_t, uint32_t> lookups[] = {
        {0x0, 0},  {0xf, 0},  {0x10, 7}, {0x1f, 7}, {0x20, 0},
        {0x3f, 0}, {0x40, 9}, {0x4f, 9}, {0x50, 0}, {~0ull, 0},
    };
    for (const auto& [offset, number] : lookups)
        EXPECT_EQ(StatementAtOffset(table, offset), number) << offset;
    // An empty table answers 0, so a table rejected by the parser can be searched without a
    // special case.
    EXPECT_EQ(StatementAtOffset({}, 0x10), 0u);
}

// Starts must strictly increase, so a repeated start is refused just like a falling one. One bad
// entry rejects the whole table, not just the part after it.
TEST(StatementTable, ATableThatIsNotWellFormedReadsAsNone) {
    const std::vector<StatementRange> sorted = {{0x10, 7}, {0x20, 0}};
    const std::vector<StatementRange> unsorted = {{0x20, 7}, {0x10, 0}};
    const std::vector<StatementRange> repeated = {{0x10, 7}, {0x10, 0}};
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
    };
    std::vector<std::byte> truncated = Bytes(sorted, 2);
    // One byte less leaves the second range incomplete while the count still says 2.
    truncated.pop_back();
    const Case cases[] = {
        {"empty", {}},
        {"a header cut short", std::vector<std::byte>(3)},
        {"another magic", Bytes(sorted, 2, "TVS0")},
        {"a count beyond the bytes", Bytes(sorted, 3)},
        {"the last range cut short", truncated},
        {"unsorted", Bytes(unsorted, 2)},
        {"a start repeated", Bytes(repeated, 2)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ParseStatementTable(c.bytes).empty()) << c.name;
    // The same ranges with a fitting count are accepted, so the refusals above come from the
    // damage. A count of 1 over two ranges reads one: bytes beyond the count are ignored.
    EXPECT_EQ(ParseStatementTable(Bytes(sorted, 2)).size(), 2u);
    EXPECT_EQ(ParseStatementTable(Bytes(sorted, 1)).size(), 1u);
}

TEST(StatementTable, PlacesInTheLineTablesNameOwnStatements) {
    const StatementFile files[] = {
        {"app/main.cpp", 1, 10}, {"fault/fault_trap.cpp", 11, 5}, {"ui/tray.h", 16, 4}};
    const StatementFileTable table{"/src", files, 3};
    struct Case {
        const char* path;
        uint32_t line;
        const char* folder;
        uint32_t number;
    };
    const Case cases[] = {
        {"/src/app/main.cpp", 3, "/build", 3},
        {"/src/ui/tray.h", 2, "/build", 17},
        {"../src/ui/tray.h", 2, "/build", 17},
        {"/src/app/main.cpp", 11, "/build", 0},
        {"/src/app/main.cpp", 0, "/build", 0},
        {"/src/fault/fault_trap.cpp", 2, "/build", 0},
        {"/usr/include/c++/12/vector", 2, "/build", 0},
        {"/src/platform/core.cpp", 2, "/build", 0},
        // Built with -ffile-prefix-map=/src=. from a folder outside or inside the root.
        {"./app/main.cpp", 4, "/build", 4},
        {"/build/./app/main.cpp", 4, "/build", 4},
        {"./obj-x86_64-linux-gnu/./ui/tray.h", 1, "./obj-x86_64-linux-gnu", 16},
        {"/build/app/Tarvisto_autogen/mocs_compilation.cpp", 1, "/build", 0},
        {"/build/app/main.cpp", 1, "/build", 0},
        {"", 1, "/build", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatementNumberOfPlace(table, c.path, c.line, c.folder), c.number) << c.path;
}

}  // namespace
