// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/line_reader.h"

#include <utility>

LineReader::LineReader(ReadBlock read, std::size_t blockSize, Ahead ahead)
    : source_(std::move(read), blockSize, ahead), longCarry_(4 * source_.BlockSize()) {}

bool LineReader::Refill(bool keepPrevious) {
    pos_ = 0;
    len_ = 0;
    endCount_ = 0;
    nextEnd_ = 0;
    if (ended_) return false;
    if (keepPrevious) {
        source_.Release(previous_.slot);
        previous_ = current_;
    } else {
        source_.Release(current_.slot);
    }
    current_ = source_.Next();
    if (current_.size == 0) {
        ended_ = true;
        return false;
    }
    len_ = current_.size;
    endCount_ = current_.endCount;
    return true;
}

std::string_view LineReader::ReadLineAcrossBlocks() {
    // The line before this one stays where it is, in the other carry or the other block.
    carry_.Swap(previousCarry_);
    if (carry_.Capacity() > longCarry_)
        carry_.Release();
    else
        carry_.Clear();
    bool kept = false;
    auto refill = [&] {
        const bool keep = !kept;
        kept = true;
        return Refill(keep);
    };
    if (pos_ == len_ && !refill()) return {};
    bool carried = false;
    for (;;) {
        const std::size_t stop = NextLineEnd(pos_);
        const char* start = current_.bytes + pos_;
        if (stop == len_) {
            // The line goes on in the next block, or the stream ends without a line end.
            // Out of memory the line ends with what it holds.
            carry_.Append({start, len_ - pos_});
            carried = true;
            if (!refill()) return carry_.View();
            continue;
        }
        const char terminator = current_.bytes[stop];
        std::string_view line(start, stop - pos_);
        pos_ = stop + 1;
        if (carried) {
            carry_.Append(line);
            line = carry_.View();
        }
        if (terminator == '\r' && pos_ == len_) {
            // The byte after the CR lies in the next block, which overwrites this one.
            if (!carried) {
                carry_.Append(line);
                line = carry_.View();
            }
            if (!refill()) return line;
        }
        if (terminator == '\r' && current_.bytes[pos_] == '\n') ++pos_;
        return line;
    }
}
