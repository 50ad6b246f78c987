// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/column_search.h"

#include <algorithm>
#include <climits>

#include "catalogue/text_rules.h"

namespace {

bool MatchesAll(const LookupQuery& query, std::string_view abbreviation) {
    if (query.patterns.empty()) return false;
    if (query.exactOnly) return !query.whole.empty() && abbreviation == query.whole;
    for (const std::string& pattern : query.patterns)
        if (!Contains(abbreviation, pattern)) return false;
    return true;
}

}  // namespace

RankedRows FindInColumns(const CatalogueColumns& columns, const LookupQuery& query,
                         std::size_t limit) {
    RankedRows ranked(limit);
    if (query.patterns.empty() || columns.Rows() == 0 || columns.Rows() > INT_MAX) return ranked;
    const std::string& first = query.exactOnly ? query.whole : query.patterns.front();
    if (first.empty()) return ranked;
    const CellColumn column{columns.abbreviations.data(), nullptr, columns.abbreviationEnds.data(),
                            static_cast<int>(columns.Rows())};
    ForEachMatchingRow(column, first, [&](int row) {
        const std::string_view abbreviation = columns.Abbreviation(row);
        if (MatchesAll(query, abbreviation))
            ranked.Add(static_cast<uint32_t>(row), RankOf(query, abbreviation));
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
