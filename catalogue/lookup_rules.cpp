// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/lookup_rules.h"

#include <algorithm>

#include "catalogue/text_rules.h"
#include "catalogue/windows1252_text.h"

// Upper-cased words are matched against abbreviations, folded ones against descriptions.
// `foldedWords` is either empty, which tells EntryMatches to leave descriptions alone, or holds
// one word for each pattern at the same index. Patterns "AB" and "C" give the whole text "AB C".
LookupQuery MakeLookupQuery(const std::vector<std::string>& words, bool exactOnly,
                            bool descriptions) {
    LookupQuery query;
    query.exactOnly = exactOnly;
    for (const std::string& word : words) {
        query.patterns.push_back(UpperCased(word));
        // Counting patterns, not testing `whole` for emptiness, keeps the space after an empty
        // first word.
        if (query.patterns.size() > 1) query.whole += ' ';
        query.whole += query.patterns.back();
        if (descriptions && !exactOnly) query.foldedWords.push_back(FoldedCase(word));
    }
    return query;
}

// Every word must be found, but each may be in either text. `scratch` is the caller's, so its room
// can be reused from entry to entry.
bool EntryMatches(const LookupQuery& query, std::string_view abbreviation,
                  std::string_view description, std::string& scratch) {
    if (query.patterns.empty()) return false;
    // An empty search text matches nothing, alone or among others.
    if (query.exactOnly) return !query.whole.empty() && abbreviation == query.whole;
    // The description is folded at most once per entry, and only when some word is missing from
    // the abbreviation.
    bool folded = false;
    for (std::size_t i = 0; i < query.patterns.size(); ++i) {
        if (Contains(abbreviation, query.patterns[i])) continue;
        if (query.foldedWords.empty() || query.foldedWords[i].empty()) return false;
        if (!folded) {
            scratch.assign(description);
            FoldCase(scratch);
            folded = true;
        }
        if (!Contains(scratch, query.foldedWords[i])) return false;
    }
    return true;
}

// Expects an entry that already matches, since whatever fits neither test is ranked Contains. For
// "AB C", the abbreviation "AB C" is Equal, "ABX C" StartsWith and "C AB" Contains. Equality is
// tested first because an equal text also starts with the first word.
MatchRank RankOf(const LookupQuery& query, std::string_view abbreviation) {
    if (!query.whole.empty() && abbreviation == query.whole) return MatchRank::Equal;
    if (!query.patterns.empty() && !query.patterns.front().empty() &&
        abbreviation.starts_with(query.patterns.front()))
        return MatchRank::StartsWith;
    return MatchRank::Contains;
}

std::vector<Span> FoundSpans(std::string_view text, const std::vector<std::string>& patterns) {
    std::vector<Span> spans;
    for (const std::string& pattern : patterns) {
        if (pattern.empty()) continue;
        // Only the first place of each pattern is marked; `end` is one past its last byte.
        const std::size_t at = text.find(pattern);
        if (at != std::string_view::npos) spans.push_back({at, at + pattern.size()});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    std::vector<Span> merged;
    for (const Span& span : spans) {
        // Spans that overlap or touch become one: {0,2} and {1,3} give {0,3}. The larger end is
        // kept because a later span may lie inside the earlier one. This needs the sorting by
        // start above.
        if (!merged.empty() && span.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    return merged;
}

void RankedRows::Add(uint32_t row, MatchRank rank) {
    // Counted before the limit is applied, so rows that are not kept count too.
    ++found_;
    const auto group = static_cast<std::size_t>(rank);
    // A rank's rows beyond the limit can never be among the best `limit`.
    if (groups_[group].size() < limit_) groups_[group].push_back(row);
}

// Walks the groups in rank order, rows in the order they were added. With limit 3 and groups of 2,
// 2 and 1 rows, it gives both of the first and one of the second.
std::vector<std::pair<uint32_t, MatchRank>> RankedRows::RankedList() const {
    std::vector<std::pair<uint32_t, MatchRank>> list;
    for (std::size_t group = 0; group < 3; ++group)
        for (const uint32_t row : groups_[group]) {
            if (list.size() >= limit_) return list;
            list.emplace_back(row, static_cast<MatchRank>(group));
        }
    return list;
}

// The same order and cut as RankedList, without the ranks.
std::vector<uint32_t> RankedRows::Rows() const {
    std::vector<uint32_t> rows;
    for (const auto& [row, rank] : RankedList())
        rows.push_back(row);
    return rows;
}
