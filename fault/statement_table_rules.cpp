// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>

#include "fault/statement_table.h"

// Validates the raw table and searches it by offset. ParseStatementTable copies only the header
// and returns a view into the caller's bytes, which must outlive it. The strictly rising starts it
// insists on are what the binary search in StatementAtOffset needs.
std::span<const StatementRange> ParseStatementTable(std::span<const std::byte> bytes) {
    StatementTableHeader header;
    if (bytes.size() < sizeof header) return {};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kStatementTableMagic, sizeof header.magic) != 0) return {};
    const size_t room = (bytes.size() - sizeof header) / sizeof(StatementRange);
    if (header.count > room) return {};
    if (reinterpret_cast<uintptr_t>(bytes.data() + sizeof header) % alignof(StatementRange) != 0)
        return {};
    const std::span<const StatementRange> ranges(
        reinterpret_cast<const StatementRange*>(bytes.data() + sizeof header), header.count);
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].start <= ranges[i - 1].start) return {};
    return ranges;
}

uint32_t StatementAtOffset(std::span<const StatementRange> ranges, uint64_t offset) {
    // The last range only marks the end of the one before; its own number is never returned.
    if (ranges.empty() || offset < ranges.front().start || offset >= ranges.back().start) return 0;
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), offset,
        [](uint64_t value, const StatementRange& range) { return value < range.start; });
    // With starts 0, 16 and 40, offset 20 finds 40, and the range before it, 16, holds the number.
    return std::prev(after)->number;
}
