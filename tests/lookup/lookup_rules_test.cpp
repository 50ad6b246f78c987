// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/lookup_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/column_search.h"

namespace {

// Checks which entries a search matches, how matches are ranked and limited, and which parts of a
// text count as found. MakeLookupQuery prepares the words once; EntryMatches and RankOf then judge
// single entries, and RankedRows sorts the row numbers by rank. FindInColumns and FindAmongRows
// apply the same rules to a whole catalogue or to given rows. Matches supplies the scratch string
// that EntryMatches needs, and an empty description where only the abbreviation matters.
bool Matches(const LookupQuery& query, std::string_view abbreviation,
             std::string_view description = "") {
    std::string scratch;
    return EntryMatches(query, abbreviation, description, scratch);
}

TEST(LookupQuery, TheWindowsRuleForEachWord) {
    struct Case {
        std::vector<std::string> words;
        std::string abbreviation;
        bool match;
    };
    // Texts are Windows-1252 bytes, so "\xE4" is ä and "\xC4" is Ä. Only the search words are
    // upper-cased, which is why "cpu" finds "CPU-Cache" but not "cpu". One empty word makes the
    // whole query fail, even beside a word that matches. The literal with "\xDF" is split because
    // the E after it would be read as another hex digit.
    const Case cases[] = {
        {{"cpu"}, "CPU", true},
        {{"cpu"}, "CPU-Cache", true},
        {{"cpu"}, "cpu", false},  // the abbreviation is not upper-cased
        {{"\xE4"}, "\xC4RA", true},
        {{"\xFF"},
         "STRA\xDF"
         "E",
         true},                       // ÿ upper-cases to ß
        {{""}, "CPU", false},         // an empty text matches nothing
        {{"cd", "r"}, "CD-R", true},  // every word
        {{"cd", "x"}, "CD-R", false},
        {{"cd", ""}, "CD-R", false},
        {{}, "CPU", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(MakeLookupQuery(c.words), c.abbreviation), c.match)
            << c.abbreviation << " / " << c.words.size();
}

TEST(LookupQuery, ExactOnlyTakesTheWholeText) {
    EXPECT_TRUE(Matches(MakeLookupQuery({"cpu"}, true), "CPU"));
    EXPECT_FALSE(Matches(MakeLookupQuery({"cpu"}, true), "CPU-CACHE"));
    // The words are joined by one space before comparing, so "cd" and "r" equal "CD R".
    EXPECT_TRUE(Matches(MakeLookupQuery({"cd", "r"}, true), "CD R"));
    // An empty text matches nothing, not even an empty abbreviation.
    EXPECT_FALSE(Matches(MakeLookupQuery({""}, true), ""));
}

TEST(LookupQuery, DescriptionsWithoutRegardToCase) {
    const LookupQuery query = MakeLookupQuery({"glasfaser"}, false, true);
    EXPECT_TRUE(Matches(query, "FTTH", "Fiber To The Home \x96 Glasfaseranschluss"));
    EXPECT_FALSE(Matches(query, "FTTH", "Kupfer"));
    // Umlauts fold too: "über" finds "Über".
    EXPECT_TRUE(Matches(MakeLookupQuery({"\xFC"
                                         "ber"},
                                        false, true),
                        "X",
                        "\xDC"
                        "bertragung"));
    // Each word in the abbreviation or in the description.
    EXPECT_TRUE(
        Matches(MakeLookupQuery({"ftth", "wohnung"}, false, true), "FTTH", "bis in die Wohnung"));
    // "ftth" is found in the abbreviation, but "haus" is in neither text, and one missing word is
    // enough to refuse the entry.
    EXPECT_FALSE(
        Matches(MakeLookupQuery({"ftth", "haus"}, false, true), "FTTH", "bis in die Wohnung"));
    // Without the option the description is never searched.
    EXPECT_FALSE(Matches(MakeLookupQuery({"glasfaser"}), "FTTH", "Glasfaser"));
}

TEST(RankOf, EqualThenStartsThenTheRest) {
    const LookupQuery query = MakeLookupQuery({"cpu"});
    EXPECT_EQ(RankOf(query, "CPU"), MatchRank::Equal);
    EXPECT_EQ(RankOf(query, "CPU-CACHE"), MatchRank::StartsWith);
    EXPECT_EQ(RankOf(query, "VCPU"), MatchRank::Contains);
    const LookupQuery two = MakeLookupQuery({"cd", "r"});
    EXPECT_EQ(RankOf(two, "CD R"), MatchRank::Equal);
    // "CD-R" differs from the joined "CD R", but it begins with the first word, and that is enough
    // for this rank.
    EXPECT_EQ(RankOf(two, "CD-R"), MatchRank::StartsWith);
}

TEST(RankedRows, CatalogueOrderWithinEachRankAndALimit) {
    RankedRows all;
    // Keeps at most three rows. Row 5 is added last and still takes second place, because its rank
    // counts before the order of adding.
    RankedRows best(3);
    const std::pair<uint32_t, MatchRank> added[] = {
        {0, MatchRank::Contains}, {1, MatchRank::StartsWith}, {2, MatchRank::Equal},
        {3, MatchRank::Contains}, {4, MatchRank::StartsWith}, {5, MatchRank::Equal}};
    for (const auto& [row, rank] : added) {
        all.Add(row, rank);
        best.Add(row, rank);
    }
    EXPECT_EQ(all.Rows(), (std::vector<uint32_t>{2, 5, 1, 4, 0, 3}));
    EXPECT_EQ(best.Rows(), (std::vector<uint32_t>{2, 5, 1}));
    // The count covers the rows that the limit left out as well.
    EXPECT_EQ(best.Found(), 6u);
}

TEST(FoundSpans, SortedAndMerged) {
    // "ROM" lies at 3 to 6, "CD" at 0 to 2 and "D-R" at 1 to 4, with exclusive ends. They overlap
    // into one span from 0 to 6. The second "CD" at 7 is not reported.
    const auto spans = FoundSpans("CD-ROM-CD", {"ROM", "CD", "D-R"});
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].start, 0u);
    EXPECT_EQ(spans[0].end, 6u);
    EXPECT_TRUE(FoundSpans("CPU", {"X", ""}).empty());
}

// The position in the list becomes the row number, and descriptions stay empty so that they cannot
// add matches.
CatalogueColumns Columns(const std::vector<std::string>& abbreviations) {
    CatalogueColumns columns;
    for (const std::string& a : abbreviations)
        columns.Add(a, "");
    return columns;
}

TEST(FindInColumns, RankedAndNarrowed) {
    // A hit across two cells ("...C" + "PU...") is no match.
    const CatalogueColumns columns =
        Columns({"VCPU", "C", "PU", "CPU-CACHE", "cpu", "CPU", "", "CPUCPU", "CPU"});
    // Rows 5 and 8 equal the word, 3 and 7 start with it, and 0 only contains it. Row 4 is lower
    // case and does not match.
    EXPECT_EQ(FindInColumns(columns, MakeLookupQuery({"cpu"}), 100).Rows(),
              (std::vector<uint32_t>{5, 8, 3, 7, 0}));
    EXPECT_EQ(FindInColumns(columns, MakeLookupQuery({"cpu"}), 2).Rows(),
              (std::vector<uint32_t>{5, 8}));
    EXPECT_EQ(FindInColumns(columns, MakeLookupQuery({"cpu", "cache"}), 100).Rows(),
              (std::vector<uint32_t>{3}));
    EXPECT_EQ(FindInColumns(columns, MakeLookupQuery({"cpu"}, true), 100).Rows(),
              (std::vector<uint32_t>{5, 8}));
    EXPECT_TRUE(FindInColumns(columns, MakeLookupQuery({""}), 100).Rows().empty());
    // Narrowing looks only at the rows given, in catalogue order by rank.
    EXPECT_EQ(FindAmongRows(columns, MakeLookupQuery({"cpu"}), {7, 0, 5, 99}, 100).Rows(),
              (std::vector<uint32_t>{5, 7, 0}));
}

}  // namespace
