// SPDX-License-Identifier: GPL-3.0-or-later
// The search service's catalogue: read once, read again when the file changes, and searched by
// the window's rule for the desktops' search boxes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/lookup_rules.h"

// The most results one answer holds; the desktops show a handful.
inline constexpr std::size_t kMostResults = 100;

struct FoundEntry {
    std::string id;            // stable while the catalogue stays as it is
    std::string abbreviation;  // UTF-8
    std::string description;   // UTF-8
    MatchRank rank;
};

class SearchStore {
  public:
    // Looks at the catalogue's place and file and reads it again when either changed.
    void Refresh();
    // Loads the columns as they are, without looking at any file (for benchmarks and tests);
    // `reading` names this state of the catalogue in the ids.
    void Use(CatalogueColumns columns, uint64_t reading = 0);

    // The best matches for all of `terms` (UTF-8), as ids, best first.
    std::vector<std::string> Search(const std::vector<std::string>& terms) const;
    // The same among the earlier ids; a full search when they may have been cut at the limit.
    std::vector<std::string> Narrow(const std::vector<std::string>& previous,
                                    const std::vector<std::string>& terms) const;
    // The matches for a query typed as one text (KRunner), with their ranks.
    std::vector<FoundEntry> Match(const std::string& text) const;
    // The entry an id names, if it still does.
    std::optional<FoundEntry> Entry(const std::string& id) const;

    std::size_t Rows() const { return columns_.Rows(); }
    // What the ids carry of the catalogue's state: the same file read again, by a later start
    // of the service too, gives the same ids; a changed one gives others.
    uint64_t Reading() const { return reading_; }

  private:
    // The query for `terms`, or none when one of them cannot occur in a catalogue.
    std::optional<LookupQuery> Query(const std::vector<std::string>& terms) const;
    std::string IdOf(uint32_t row) const;
    FoundEntry EntryOf(uint32_t row, MatchRank rank) const;

    CatalogueColumns columns_;
    std::string path_;
    FileStamp stamp_;
    bool loaded_ = false;
    uint64_t reading_ = 0;
};

// The words of a typed text, split at blanks.
std::vector<std::string> SplitWords(const std::string& text);
