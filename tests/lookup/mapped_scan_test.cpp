// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/mapped_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Checks the scans that run over the bytes of a whole file, reporting matching entries or counting
// line ends. Lines alternate between abbreviation and description, so a scan must know which of
// the two a hit lies in, and a wrongly counted line end swaps them from there on. The scans hand
// each entry to a callback as two views. Scan copies these into Pairs in the order reported, so a
// test can compare order and repetition too.
Pairs Scan(const std::string& bytes, const std::string& pattern) {
    Pairs found;
    ScanForAbbreviations(bytes, pattern,
                         [&](std::string_view a, std::string_view d) { found.emplace_back(a, d); });
    return found;
}

TEST(ScanForAbbreviations, AbbreviationsOnlyByTheLineRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string pattern;
        Pairs found;
    };
    const std::string nul(1, '\0');
    // In the LF CR case the empty line between the two ends is the description of "A", so the
    // first "CPU" is an abbreviation and the second its description. "CPUCPU" contains the pattern
    // twice but is reported once. "A\r" does occur in the bytes, but a match may not reach over a
    // line end.
    const Case cases[] = {
        {"a description holding the pattern", "X\r\nCPU\r\nCPU\r\nd\r\n", "CPU", {{"CPU", "d"}}},
        {"LF CR is two ends", "A\n\rCPU\r\nCPU\r\nd", "CPU", {{"CPU", "CPU"}}},
        {"NUL ends a line", "A" + nul + "b" + nul + "CPU" + nul + "d", "CPU", {{"CPU", "d"}}},
        {"a CR as the last byte", "CPU\r", "CPU", {{"CPU", ""}}},
        {"no description at the end", "a\nb\nVCPU", "CPU", {{"VCPU", ""}}},
        {"every entry, once each",
         "CPUCPU\nCPU\nCPU\nx\n",
         "CPU",
         {{"CPUCPU", "CPU"}, {"CPU", "x"}}},
        {"a pattern with a line end", "A\r\nB\r\n", "A\r", {}},
        {"an empty pattern", "A\r\nB\r\n", "", {}},
        {"longer than the file", "AB", "ABC", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scan(c.bytes, c.pattern), c.found) << c.name;
}

TEST(ScanForAbbreviations, HitsAtEveryOffsetOfLongLines) {
    // Places inside and at the ends of the 32-byte steps, and in the tail after them.
    for (std::size_t before = 0; before < 80; ++before) {
        const std::string abbreviation = std::string(before, 'A') + "CPU-CACHE" + "B";
        // The first hit lies in the description of "x" and must be passed over; only the second
        // counts. The run of C before it offers false starts of the pattern: with two of them the
        // line reads "CCCPU-CACHE".
        const std::string bytes =
            "x\r\n" + std::string(before, 'C') + "CPU-CACHE\r\n" + abbreviation + "\r\nd";
        EXPECT_EQ(Scan(bytes, "CPU-CACHE"), (Pairs{{abbreviation, "d"}})) << before;
    }
}

TEST(ScanForFoldedEntries, EitherLineWithoutRegardToCase) {
    Pairs found;
    const std::string bytes = "FTTH\r\nFiber To The Home \x96 GLASfaser\r\nGLAS\r\nx\r\nA\r\nB\r\n";
    // The pattern is handed over in lower case already. The first entry is found through its
    // description and the second through its abbreviation.
    ScanForFoldedEntries(bytes, "glas",
                         [&](std::string_view a, std::string_view d) { found.emplace_back(a, d); });
    EXPECT_EQ(found, (Pairs{{"FTTH", "Fiber To The Home \x96 GLASfaser"}, {"GLAS", "x"}}));
    found.clear();
    // Ä and ä, Ÿ and ÿ are cases of each other; a hit in a description names its entry once.
    ScanForFoldedEntries("\xC4RA\n\x9F \xFF\n", "\xFF",
                         [&](std::string_view a, std::string_view d) { found.emplace_back(a, d); });
    EXPECT_EQ(found, (Pairs{{"\xC4RA", "\x9F \xFF"}}));
}

TEST(CountLineEnds, PairsAcrossEveryPlace) {
    for (std::size_t before = 0; before < 130; ++before) {
        // The five ends are CR LF as one, then LF, CR, NUL and the final CR. The growing run of
        // letters moves the CR LF pair over 130 neighbouring offsets, so a pair split between two
        // steps of the scan would be counted twice and noticed.
        const std::string bytes =
            std::string(before, 'a') + "\r\n\n\r" + std::string(1, '\0') + "b\r";
        EXPECT_EQ(CountLineEnds(bytes), 5u) << before;
    }
}

}  // namespace
