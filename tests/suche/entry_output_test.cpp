// SPDX-License-Identifier: GPL-3.0-or-later
#include "suche/entry_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Spans are half-open offsets into the text; "first" is the room on the first line, "width" the
// room on the later ones.
std::vector<std::string> Wrapped(std::string_view text, std::size_t first, std::size_t width) {
    std::vector<std::string> lines;
    for (const Span& span : WrapText(text, first, width))
        lines.emplace_back(text.substr(span.start, span.end - span.start));
    return lines;
}

using Lines = std::vector<std::string>;

TEST(WrapText, AtSpacesWhereInReachHardWhereNot) {
    EXPECT_EQ(Wrapped("", 10, 10), Lines{});
    EXPECT_EQ(Wrapped("kurz", 10, 10), Lines{"kurz"});
    EXPECT_EQ(Wrapped("eins zwei drei", 9, 9), (Lines{"eins zwei", "drei"}));
    EXPECT_EQ(Wrapped("eins zwei drei", 4, 9), (Lines{"eins", "zwei drei"}));
    // The whole run of spaces at a break is dropped, even though one of them would still fit in
    // the five columns.
    EXPECT_EQ(Wrapped("eins   zwei", 5, 5), (Lines{"eins", "zwei"}));
    EXPECT_EQ(Wrapped("Donaudampfschiff", 6, 6), (Lines{"Donaud", "ampfsc", "hiff"}));
    // With no room at all a line still takes one character, so wrapping moves on through the text.
    EXPECT_EQ(Wrapped("a b", 0, 0), (Lines{"a", "b"}));
}

TEST(AppendForPipe, OneLinePerEntryInUtf8) {
    std::string out;
    // The tab inside the description becomes a space, which leaves the tab between the two fields
    // as the only one; the highlight 0 to 3 has no effect without colour.
    AppendForPipe(out,
                  {"CPU",
                   "Prozessor f\xFC"
                   "r\tDaten",
                   {{0, 3}},
                   {}},
                  false);
    EXPECT_EQ(out, "CPU\tProzessor f\xC3\xBCr Daten\n");
    out.clear();
    AppendForPipe(out, {"VCPU", "", {{1, 4}}, {}}, true);
    EXPECT_EQ(out, "V\x1b[1;31mCPU\x1b[0m\t\n");
}

TEST(AppendForTerminal, DashHighlightAndHangingIndent) {
    std::string out;
    AppendForTerminal(out, {"CPU", "Central Processing Unit", {}, {}}, 80, false);
    EXPECT_EQ(out, "CPU \xE2\x80\x93 Central Processing Unit\n");
    out.clear();
    // "CPU – " takes 6 columns, the dash being three bytes but one column, which leaves 23. "eins
    // zwei drei vier" has 19 and "fünf" would make 24, so it moves to the next line, indented by
    // 6.
    AppendForTerminal(out, {"CPU", "eins zwei drei vier f\xFCnf sechs sieben acht", {}, {}}, 29,
                      false);
    EXPECT_EQ(out,
              "CPU \xE2\x80\x93 eins zwei drei vier\n"
              "      f\xC3\xBCnf sechs sieben acht\n");
    out.clear();
    // The reset after the highlight also ends the bold of the abbreviation, so bold is begun again
    // before the last reset.
    AppendForTerminal(out, {"VCPU", "", {{1, 4}}, {}}, 80, true);
    EXPECT_EQ(out, "\x1b[1mV\x1b[1;31mCPU\x1b[0m\x1b[1m\x1b[0m\n");
    out.clear();
    // Too narrow to hang: the description starts on its own line.
    AppendForTerminal(out, {"ABCDEFGHIJ", "eins zwei", {}, {}}, 20, false);
    EXPECT_EQ(out, "ABCDEFGHIJ \xE2\x80\x93\n    eins zwei\n");
}

}  // namespace
