// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a byte stream into lines by the catalogue's rules: CR LF, LF, CR and NUL each end a
// line, a CR directly followed by LF counts once, and a line end as the last bytes of the
// stream begins no further line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/block_source.h"
#include "catalogue/byte_buffer.h"

class LineReader {
  public:
    // Fills `buffer` with up to `capacity` bytes; 0 means the end (a failing read included).
    // Read ahead, it is called on a thread of its own.
    using ReadBlock = BlockSource::ReadBlock;
    using Ahead = BlockSource::Ahead;

    explicit LineReader(ReadBlock read, std::size_t blockSize = std::size_t{1} << 20,
                        Ahead ahead = Ahead::kNone);

    // True when no byte is left to read.
    bool AtEnd() { return pos_ == len_ && !Refill(); }
    // The next line without its end; empty at the end. Valid until the second call after
    // this one (AtEnd included), so that a pair of lines can be used without a copy.
    std::string_view ReadLine() {
        // Most lines end inside the block before its last byte, so that a CR's LF is in
        // sight too; and a long line's room is not kept for the lines after it.
        if (pos_ < len_ && carry_.Capacity() <= longCarry_ &&
            previousCarry_.Capacity() <= longCarry_) {
            const std::size_t stop = NextLineEnd(pos_);
            if (stop + 1 < len_) {
                const char* const bytes = current_.bytes;
                const std::string_view line(bytes + pos_, stop - pos_);
                pos_ = stop + 1;
                ++nextEnd_;
                // The LF of a CR LF is not among the ends.
                if (bytes[stop] == '\r' && bytes[pos_] == '\n') ++pos_;
                return line;
            }
        }
        return ReadLineAcrossBlocks();
    }
    // Hands `onPair(first, second)` the pairs of lines that follow in the block, as long as
    // ReadLine would give both without leaving it: one pass over the block's ends instead of
    // two calls per pair. The reader has moved past a pair before it is handed on, so a pair
    // whose handling is abandoned is not handed on again. The lines are valid during the call.
    template <class OnPair>
    void ReadPairsInBlock(OnPair&& onPair) {
        if (pos_ >= len_ || carry_.Capacity() > longCarry_ ||
            previousCarry_.Capacity() > longCarry_)
            return;
        const char* const bytes = current_.bytes;
        const uint32_t* const ends = current_.ends;
        NextLineEnd(pos_);
        // A line ends at its end's byte; the next begins after it, and after the LF of a CR LF.
        auto after = [bytes](std::size_t end) {
            return end + 1 + (bytes[end] == '\r' && bytes[end + 1] == '\n');
        };
        while (nextEnd_ + 1 < endCount_) {
            const std::size_t firstEnd = ends[nextEnd_], secondEnd = ends[nextEnd_ + 1];
            // The byte after the second end must be in sight, for the LF of a CR LF.
            if (secondEnd + 1 >= len_) break;
            const std::size_t second = after(firstEnd);
            const std::string_view first(bytes + pos_, firstEnd - pos_);
            pos_ = after(secondEnd);
            nextEnd_ += 2;
            onPair(first, std::string_view(bytes + second, secondEnd - second));
        }
    }

  private:
    // `keepPrevious`: the block read before stays readable until the next such refill.
    bool Refill(bool keepPrevious = true);
    std::string_view ReadLineAcrossBlocks();
    // Position of the first CR, LF or NUL at or after `from` in the block, or len_. `from`
    // never goes back within a block.
    std::size_t NextLineEnd(std::size_t from) {
        while (nextEnd_ < endCount_ && current_.ends[nextEnd_] < from)
            ++nextEnd_;
        return nextEnd_ < endCount_ ? current_.ends[nextEnd_] : len_;
    }

    BlockSource source_;
    // The block being read, with where its lines end, found for the whole block at once, so
    // that each line costs a load and no search; `nextEnd_` is the first end not yet passed.
    BlockSource::Block current_;
    // The block before, which may hold the line read before.
    BlockSource::Block previous_;
    std::size_t endCount_ = 0;
    std::size_t nextEnd_ = 0;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    // A line that runs past the end of a block is gathered here.
    ByteBuffer carry_;
    ByteBuffer previousCarry_;  // swapped with carry_ like the blocks
    // Room above this is given back before the next line.
    std::size_t longCarry_;
};
