// SPDX-License-Identifier: GPL-3.0-or-later
// The table of address ranges to statement numbers that the build puts into the executable, in
// a section of its own (the line tables it comes from may be stripped). Each range runs from
// its start to the next one's; number 0 marks code that is not the program's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr char kStatementSectionName[] = ".tarvisto_statements";
inline constexpr char kStatementTableMagic[4] = {'T', 'V', 'S', '1'};

// Little-endian, as the section holds it: the magic, the count, then `count` ranges sorted by
// start. Starts are offsets from the executable's ELF header in memory (its load base).
struct StatementTableHeader {
    char magic[4];
    uint32_t count;
};
struct StatementRange {
    uint32_t start;
    uint32_t number;
    friend bool operator==(const StatementRange&, const StatementRange&) = default;
};

// The ranges in `bytes`, or none when they are not a well-formed table.
std::span<const StatementRange> ParseStatementTable(std::span<const std::byte> bytes);

// The number at `offset` from the load base; 0 outside the table's ranges.
uint32_t StatementAtOffset(std::span<const StatementRange> ranges, uint64_t offset);

// The program's own table, read from its executable file once (not in a signal handler).
void LoadStatementTable();
// The number at a code address of the running program; async-signal-safe.
uint32_t StatementAt(uint64_t address);
