// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Ahead = LineReader::Ahead;

// Every test runs with the blocks read when asked for and read ahead on a thread.
Ahead ahead = Ahead::kNone;

class LineReaderTest : public testing::TestWithParam<Ahead> {
  protected:
    // The free helpers below take no mode of their own, so the parameter goes into the global
    // before each test body builds a reader.
    void SetUp() override { ahead = GetParam(); }
};

// Serves `bytes` at most `chunk` bytes per read; reads fail from `failAt` on.
struct Source {
    // Held by value, so a source does not depend on the text it was made from. The order of the
    // fields matters: the tests fill them by position.
    std::string bytes;
    std::size_t chunk = SIZE_MAX;
    std::size_t failAt = SIZE_MAX;
    std::size_t pos = 0;
    // Counts the reads answered with 0, whether at the true end or at `failAt`.
    int readsAfterEnd = 0;

    std::size_t operator()(char* buffer, std::size_t capacity) {
        // A failure looks just like the end: 0 bytes. With `failAt` 4 the first four bytes are
        // served, then nothing more.
        if (pos >= std::min(bytes.size(), failAt)) {
            ++readsAfterEnd;
            return 0;
        }
        // The check above keeps `pos` below both limits, so neither subtraction wraps and a read
        // with room serves at least one byte; 0 is left to mean the end.
        std::size_t n = std::min({capacity, chunk, bytes.size() - pos, failAt - pos});
        std::copy_n(bytes.data() + pos, n, buffer);
        pos += n;
        return n;
    }
};

Lines ReadAll(LineReader& reader) {
    Lines lines;
    // AtEnd comes before each ReadLine because a line read past the end is empty and could not be
    // told from a blank one.
    while (!reader.AtEnd())
        lines.emplace_back(reader.ReadLine());
    return lines;
}

Lines ReadAll(const std::string& bytes, std::size_t blockSize, std::size_t chunk = SIZE_MAX) {
    // Declared before the reader and so destroyed after it: std::ref passes on a reference, not a
    // copy.
    Source source{bytes, chunk};
    LineReader reader(std::ref(source), blockSize, ahead);
    return ReadAll(reader);
}

struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
};

// The size is given because a string built from a bare literal stops at its first NUL;
// Bytes("ab\0cd", 5) keeps all five bytes.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// CR LF is one end; LF, CR and NUL are otherwise one end each. An end as the last byte opens no
// further line: "a\r" gives one line, "\n" one blank line and an empty file none.
const Case kCases[] = {
    {"empty file", "", {}},
    {"one line without end", "CPU", {"CPU"}},
    {"CR LF", "CPU\r\nProzessor\r\n", {"CPU", "Prozessor"}},
    {"LF", "CPU\nProzessor\n", {"CPU", "Prozessor"}},
    {"CR", "CPU\rProzessor\r", {"CPU", "Prozessor"}},
    {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"last line without end", "a\r\nb", {"a", "b"}},
    {"CR as very last byte", "a\r", {"a"}},
    {"only CR LF", "\r\n", {""}},
    {"only LF", "\n", {""}},
    {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
    {"CR CR is two ends", "a\r\rb", {"a", "", "b"}},
    {"CR LF twice gives a blank line", "a\r\n\r\nb", {"a", "", "b"}},
    {"blank lines kept", "\n\nx\n", {"", "", "x"}},
    {"NUL ends a line", Bytes("ab\0cd", 5), {"ab", "cd"}},
    {"NUL alone", Bytes("\0", 1), {""}},
    {"NUL then LF", Bytes("a\0\nb", 4), {"a", "", "b"}},
    {"CR then NUL", Bytes("a\r\0b", 4), {"a", "", "b"}},
    {"blanks and TAB kept", " \ta b \r\n\t\r\n", {" \ta b ", "\t"}},
    {"binary bytes kept", "\x01\x1a\x7f\x80\x81\xff\r\n", {"\x01\x1a\x7f\x80\x81\xff"}},
    // More line ends in 64 bytes than the reader takes without a loop.
    {"a line end in every byte", std::string(70, '\n'), Lines(70, "")},
    {"short lines close together",
     "aaaaaaaaaab\nc\rd\r\ne\nf\ng\nh\ni\nj\nk\nl\n",
     {"aaaaaaaaaab", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
    {"byte-order mark kept",
     "\xEF\xBB\xBF"
     "CPU\r\n",
     {"\xEF\xBB\xBF"
      "CPU"}},
};

TEST_P(LineReaderTest, SplitsByEveryLineEndAtEveryBlockSize) {
    for (const Case& c : kCases) {
        // Small blocks move the boundary through the text: at size 4, "CPU\r\n" has its CR last in
        // one block and its LF first in the next. The largest block holds each case whole.
        for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                                  std::size_t{5}, std::size_t{7}, std::size_t{1} << 20}) {
            EXPECT_EQ(ReadAll(c.bytes, block), c.lines) << c.name << ", block " << block;
        }
        // Short reads from the source, whatever the block size.
        EXPECT_EQ(ReadAll(c.bytes, 1 << 20, 1), c.lines) << c.name << ", one byte per read";
    }
}

// Reads lines in pairs and looks at the first of each pair only after the second is read.
Lines ReadInPairs(const std::string& bytes, std::size_t blockSize) {
    Source source{bytes};
    LineReader reader(std::ref(source), blockSize, ahead);
    Lines lines;
    while (!reader.AtEnd()) {
        // Kept as a view on purpose: a copy made here would hide a reader that overwrites the line
        // during the next read.
        const std::string_view first = reader.ReadLine();
        // Must be asked between the two reads. With three lines, the second pair has only a first
        // line, and the empty text read after it is not counted.
        const bool more = !reader.AtEnd();
        const std::string second(reader.ReadLine());
        lines.emplace_back(first);
        if (more) lines.push_back(second);
    }
    return lines;
}

TEST_P(LineReaderTest, ALineStaysValidWhileTheNextIsRead) {
    std::string longLine(10'000, 'x');
    // The marks make stretches differ, so a piece taken from the wrong place shows up in the
    // comparison; a line of x alone could still look equal.
    for (std::size_t i = 0; i < longLine.size(); i += 97)
        longLine[i] = static_cast<char>('A' + i % 26);
    const Case longLines{"long lines",
                         longLine + "\r\n" + longLine + "\rk\r\n" + longLine,
                         {longLine, longLine, "k", longLine}};
    std::vector<const Case*> cases{&longLines};
    for (const Case& c : kCases)
        cases.push_back(&c);
    for (const Case* c : cases) {
        const Case& tested = *c;
        // Up to 1000 the blocks are shorter than the 10,000-byte lines, so each such line spans
        // several of them.
        for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64},
                                  std::size_t{1000}, std::size_t{1} << 20})
            EXPECT_EQ(ReadInPairs(tested.bytes, block), tested.lines)
                << tested.name << ", block " << block;
    }
}

// Reads as the loader does: the pairs a block holds whole at once, the pair across a block's
// end line by line; the description of a last odd line is empty.
Lines ReadPairsAsTheLoader(const std::string& bytes, std::size_t blockSize) {
    Source source{bytes};
    LineReader reader(std::ref(source), blockSize, ahead);
    Lines lines;
    while (!reader.AtEnd()) {
        // May hand over no pair, when the block holds none whole; the two ReadLine calls below
        // still move the loop forward.
        reader.ReadPairsInBlock([&lines](std::string_view first, std::string_view second) {
            lines.emplace_back(first);
            lines.emplace_back(second);
        });
        // Without this check, a text whose pairs ended with the block would gain a pair of empty
        // lines.
        if (reader.AtEnd()) break;
        // Stays a view across the next ReadLine, relying on a line staying valid while one more is
        // read.
        const std::string_view first = reader.ReadLine();
        const std::string second(reader.ReadLine());
        lines.emplace_back(first);
        lines.push_back(second);
    }
    return lines;
}

// Gives the expected lines the same shape as the pairwise reading: three lines become four, the
// last one empty; an even count stays as it is.
Lines Paired(Lines lines) {
    if (lines.size() % 2 != 0) lines.emplace_back();
    return lines;
}

// Every mixture of line ends at every position of the 64-byte groups the ends are found in,
// with a CR LF split between two groups among them.
std::string MixedEnds() {
    const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r", "\r\n\r\n"};
    std::string bytes;
    // The lengths run from 0 to 66 and so pass 64. As 67, 11 and 6 share no factor, a length meets
    // a different line end when it comes round again: length 0 has CR LF at i = 0 and LF at i =
    // 67.
    for (int i = 0; bytes.size() < 5000; ++i) {
        bytes.append(static_cast<std::size_t>(i % 67), static_cast<char>('A' + i % 26));
        // The NUL is an end of its own before the one that follows: at i = 0, NUL and CR LF give
        // two blank lines.
        if (i % 11 == 0) bytes.push_back('\0');
        bytes += ends[i % 6];
    }
    return bytes;
}

TEST_P(LineReaderTest, PairsReadAtOnceGiveTheLinesOneByOne) {
    // The expected lines come from the reader itself with one-byte blocks, so this case checks
    // that the ways of reading agree; the fixed table holds the rules themselves.
    const Case mixed{"mixed ends in many groups", MixedEnds(), ReadAll(MixedEnds(), 1)};
    std::vector<const Case*> cases{&mixed};
    for (const Case& c : kCases)
        cases.push_back(&c);
    for (const Case* c : cases) {
        for (std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{63}, std::size_t{64},
              std::size_t{65}, std::size_t{100}, std::size_t{1000}, std::size_t{1} << 20})
            EXPECT_EQ(ReadPairsAsTheLoader(c->bytes, block), Paired(c->lines))
                << c->name << ", block " << block;
        EXPECT_EQ(ReadAll(c->bytes, 1 << 20), c->lines) << c->name;
    }
}

TEST_P(LineReaderTest, CrAtTheEndOfOneBlockAndLfAtTheStartOfTheNext) {
    // The first block is "ab\r". The LF opening the second belongs to that CR and must not give a
    // blank line between "ab" and "cd".
    EXPECT_EQ(ReadAll("ab\r\ncd", 3), (Lines{"ab", "cd"}));
    EXPECT_EQ(ReadAll("abcd\r\nef", 5), (Lines{"abcd", "ef"}));
    // A line longer than a block, ended by CR LF across the boundary.
    EXPECT_EQ(ReadAll("abcdefg\r\nh", 4), (Lines{"abcdefg", "h"}));
    // CR ends a block and the next block does not start with LF.
    EXPECT_EQ(ReadAll("ab\rcd", 3), (Lines{"ab", "cd"}));
}

// The pairwise helpers depend on this: they read a second line without asking whether one is left.
TEST_P(LineReaderTest, ReadingAtTheEndGivesEmptyLines) {
    Source source{"a\r\n"};
    LineReader reader(std::ref(source), 16, ahead);
    EXPECT_EQ(reader.ReadLine(), "a");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST_P(LineReaderTest, AFailingReadCountsAsTheEnd) {
    struct Failure {
        std::size_t failAt;
        Lines lines;
    };
    const std::string bytes = "abc\r\ndef\r\nghi";
    // Bytes served before the failure still count. At 4 the text ends in a lone CR and at 5 in CR
    // LF, both giving just "abc"; at 6 the single "d" becomes a last line without end.
    const Failure failures[] = {
        {0, {}}, {2, {"ab"}}, {4, {"abc"}}, {5, {"abc"}}, {6, {"abc", "d"}}, {9, {"abc", "def"}},
    };
    for (const Failure& f : failures) {
        for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
            // Made anew for each block size, since the position and the count of empty reads carry
            // on from one read to the next.
            Source source{bytes, SIZE_MAX, f.failAt};
            LineReader reader(std::ref(source), block, ahead);
            EXPECT_EQ(ReadAll(reader), f.lines) << "fail at " << f.failAt << ", block " << block;
            // Once a read has failed the source is not asked again.
            EXPECT_EQ(source.readsAfterEnd, 1) << "fail at " << f.failAt;
        }
    }
}

TEST_P(LineReaderTest, LongLinesAcrossManyBlocks) {
    std::string line(3'000'000, 'x');
    for (std::size_t i = 0; i < line.size(); i += 977)
        line[i] = static_cast<char>('A' + i % 26);
    // At 4096 bytes a block, each long line spans more than 700 blocks; the last has no line end,
    // so the end of the source must close it.
    const std::string bytes = line + "\r\n" + "kurz\r\n" + line;
    EXPECT_EQ(ReadAll(bytes, 4096), (Lines{line, "kurz", line}));
}

INSTANTIATE_TEST_SUITE_P(Reading, LineReaderTest, testing::Values(Ahead::kNone, Ahead::kOnThread),
                         [](const testing::TestParamInfo<Ahead>& info) {
                             // The text becomes part of the test's name, where GoogleTest wants
                             // letters and digits and a different name for each parameter.
                             return info.param == Ahead::kNone ? "WhenAskedFor" : "AheadOnAThread";
                         });

}  // namespace
