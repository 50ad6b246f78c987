// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/column_search.h"

#include <algorithm>

#include "catalogue/byte_find.h"
#include "catalogue/text_rules.h"

namespace {

bool MatchesAll(const LookupQuery& query, std::string_view abbreviation) {
    if (query.patterns.empty()) return false;
    if (query.exactOnly) return !query.whole.empty() && abbreviation == query.whole;
    for (const std::string& pattern : query.patterns)
        if (!Contains(abbreviation, pattern)) return false;
    return true;
}

// Calls `onCell(offset, cell)` for each abbreviation that holds `pattern`, in row order, with
// the offset of its hit: one scan of the column's bytes, each hit's cell found between the line
// feeds around it, so that a hit costs no look-up of its row.
template <class OnCell>
void ForEachCellHolding(const CatalogueColumns& columns, std::string_view pattern,
                        OnCell&& onCell) {
    const std::string_view bytes = columns.abbreviations;
    // A line feed separates the cells; no cell holds one.
    if (pattern.find('\n') != std::string_view::npos) return;
    std::size_t from = 0;
    while (bytes.size() - from >= pattern.size()) {
        const std::size_t hit = from + FindBytes(bytes.substr(from), pattern);
        if (hit >= bytes.size()) return;
        std::size_t start = hit;
        while (start > from && bytes[start - 1] != '\n')
            --start;
        const std::size_t end = bytes.find('\n', hit + pattern.size());
        onCell(hit, bytes.substr(start, end - start));
        from = end + 1;
    }
}

}  // namespace

RankedRows FindInColumns(const CatalogueColumns& columns, const LookupQuery& query,
                         std::size_t limit) {
    RankedRows ranked(limit);
    if (query.patterns.empty() || columns.Rows() == 0) return ranked;
    const std::string& first = query.exactOnly ? query.whole : query.patterns.front();
    if (first.empty()) return ranked;
    // The scan has found the first word in the cell already; only further words are looked for.
    const bool onlyFirst = !query.exactOnly && query.patterns.size() == 1;
    ForEachCellHolding(columns, first, [&](std::size_t hit, std::string_view abbreviation) {
        if (!onlyFirst && !MatchesAll(query, abbreviation)) return;
        const MatchRank rank = RankOf(query, abbreviation);
        // The row is looked up only for the matches that are kept.
        if (ranked.Wants(rank))
            ranked.Add(static_cast<uint32_t>(columns.RowAt(hit)), rank);
        else
            ranked.Skip();
    });
    return ranked;
}

RankedRows FindAmongRows(const CatalogueColumns& columns, const LookupQuery& query,
                         const std::vector<uint32_t>& rows, std::size_t limit) {
    // Catalogue order within each rank, whatever order the earlier result had.
    std::vector<uint32_t> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    RankedRows ranked(limit);
    for (const uint32_t row : sorted) {
        if (row >= columns.Rows()) continue;
        const std::string_view abbreviation = columns.Abbreviation(row);
        if (MatchesAll(query, abbreviation)) ranked.Add(row, RankOf(query, abbreviation));
    }
    return ranked;
}
