// SPDX-License-Identifier: GPL-3.0-or-later
#include "suchdienst/search_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// An id that names no entry is skipped, so a stale or unknown id shows up as a shorter list.
Names NamesOf(const SearchStore& store, const std::vector<std::string>& ids) {
    Names names;
    for (const std::string& id : ids)
        if (const auto entry = store.Entry(id)) names.push_back(entry->abbreviation);
    return names;
}

// Ids count the rows from 0 in the order given: with reading 7 the third entry is "7.2". Tests
// that spell ids out depend on this default and on the order of their entries.
SearchStore StoreOf(const std::vector<std::pair<std::string, std::string>>& entries,
                    uint64_t reading = 7) {
    CatalogueColumns columns;
    for (const auto& [a, d] : entries)
        columns.Add(a, d);
    SearchStore store;
    store.Use(std::move(columns), reading);
    return store;
}

TEST(SearchStore, RankedIdsThatNameTheirEntries) {
    // Entries hold one-byte text: \xC4 is Ä, which the UTF-8 query ä finds despite its case and
    // which comes back as two bytes.
    const SearchStore store =
        StoreOf({{"VCPU", "v"}, {"CPU-CACHE", "c"}, {"CPU", "p"}, {"\xC4RA", "\xC4ra"}});
    // The rows stand in the reverse of this order, so rank alone decides: equal, then beginning
    // with the text, then containing it.
    EXPECT_EQ(NamesOf(store, store.Search({"cpu"})), (Names{"CPU", "CPU-CACHE", "VCPU"}));
    EXPECT_EQ(NamesOf(store, store.Search({"\xC3\xA4"})), (Names{"\xC3\x84RA"}));  // UTF-8
    EXPECT_TRUE(store.Search({"\xE4\xB8\xAD"}).empty());  // no place in the code page
    EXPECT_TRUE(store.Search({"\xFF"}).empty());          // not UTF-8
    EXPECT_EQ(store.Entry(store.Search({"cpu"}).front())->description, "p");
    // Ids of another reading, or naming no row, name nothing.
    EXPECT_FALSE(store.Entry("8.2"));
    EXPECT_FALSE(store.Entry("7.99"));
    EXPECT_FALSE(store.Entry("7."));
    EXPECT_FALSE(store.Entry(".2"));
    // "7.2" alone names CPU, so one trailing letter must spoil the id.
    EXPECT_FALSE(store.Entry("7.2x"));
}

TEST(SearchStore, NarrowingKeepsToTheEarlierResults) {
    const SearchStore store = StoreOf({{"CPU-CACHE", ""}, {"CPU", ""}, {"CPUC", ""}});
    const std::vector<std::string> earlier = {"7.1", "7.2"};
    EXPECT_EQ(NamesOf(store, store.Narrow(earlier, {"cpuc"})), (Names{"CPUC"}));
    // Ids of another reading: searched afresh.
    EXPECT_EQ(NamesOf(store, store.Narrow({"6.1"}, {"cpu-"})), (Names{"CPU-CACHE"}));
}

TEST(SearchStore, AFullEarlierAnswerIsSearchedAfresh) {
    std::vector<std::pair<std::string, std::string>> entries;
    // With "CPU" added last, kMostResults + 11 abbreviations begin with "c", so the answer to "c"
    // is full and leaves some out.
    for (std::size_t i = 0; i < kMostResults + 10; ++i)
        entries.push_back({"CPU" + std::to_string(i), ""});
    entries.push_back({"CPU", ""});
    const SearchStore store = StoreOf(entries);
    const std::vector<std::string> first = store.Search({"c"});
    ASSERT_EQ(first.size(), kMostResults);
    // "CPU" was cut from the first answer, yet ranks first for the narrower text.
    EXPECT_EQ(NamesOf(store, store.Narrow(first, {"cpu"})).front(), "CPU");
}

TEST(SearchStore, KRunnerTextInWords) {
    const SearchStore store = StoreOf({{"CD-R", "d"}, {"CD", "e"}});
    // "CD" matches the first word but has no r, so it drops out.
    const std::vector<FoundEntry> found = store.Match("  cd \t r ");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].abbreviation, "CD-R");
    EXPECT_EQ(store.Match("cd").front().rank, MatchRank::Equal);
    // Leading, trailing and doubled separators yield no empty words.
    EXPECT_EQ(SplitWords(" a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
