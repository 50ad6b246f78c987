// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and ranking entries for the look-up programs, with the window's rule: the upper-cased
// search text contained in the abbreviation as it is stored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Equal to the text first, then starting with it, then the rest.
enum class MatchRank : uint8_t { Equal = 0, StartsWith = 1, Contains = 2 };

struct LookupQuery {
    // Each word upper-cased; every one must be found.
    std::vector<std::string> patterns;
    // The upper-cased words joined by single spaces: what an abbreviation equals to rank first.
    std::string whole;
    // The words folded for the descriptions; empty unless they are searched.
    std::vector<std::string> foldedWords;
    bool exactOnly = false;
};

// `words` in Windows-1252. `exactOnly`: only abbreviations equal to the text match.
// `descriptions`: a word also counts when the description holds it, without regard to case.
LookupQuery MakeLookupQuery(const std::vector<std::string>& words, bool exactOnly = false,
                            bool descriptions = false);

// Whether the entry matches every word of the query. `scratch` keeps the folded description
// between calls, so that a long run of entries makes no allocation.
bool EntryMatches(const LookupQuery& query, std::string_view abbreviation,
                  std::string_view description, std::string& scratch);

// Where a matching abbreviation ranks: Equal to the whole text, StartsWith the first word,
// else Contains.
MatchRank RankOf(const LookupQuery& query, std::string_view abbreviation);

// Where each word is first found in `text` (upper-cased patterns in an abbreviation, or folded
// words in a folded description), as [start, end) spans sorted and merged; for highlighting.
struct Span {
    std::size_t start;
    std::size_t end;
};
std::vector<Span> FoundSpans(std::string_view text, const std::vector<std::string>& patterns);

// Collects matching rows by rank, keeping catalogue order within each rank, and at most
// `limit` of the best: the rows of the first `limit` places of the whole ranking.
class RankedRows {
  public:
    explicit RankedRows(std::size_t limit = SIZE_MAX) : limit_(limit) {}
    void Add(uint32_t row, MatchRank rank);
    // Whether a row of this rank would be kept; a row that would not may be counted by Skip.
    bool Wants(MatchRank rank) const {
        return groups_[static_cast<std::size_t>(rank)].size() < limit_;
    }
    void Skip() { ++found_; }
    // The kept rows, best first.
    std::vector<uint32_t> Rows() const;
    // The kept rows with their ranks, best first.
    std::vector<std::pair<uint32_t, MatchRank>> RankedList() const;
    // How many rows were added, kept or not.
    std::size_t Found() const { return found_; }

  private:
    std::size_t limit_;
    std::size_t found_ = 0;
    std::vector<uint32_t> groups_[3];
};
