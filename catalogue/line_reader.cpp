// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/line_reader.h"

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// Positions within a block are kept in 32 bits.
constexpr std::size_t kLargestBlock = std::size_t{1} << 30;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

#ifdef __SSE2__
uint64_t LineEndBits16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<uint32_t>(_mm_movemask_epi8(hit));
}
#endif

#ifdef __x86_64__
__attribute__((target("avx2"))) uint64_t LineEndBits32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hit =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')),
                                        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))),
                        _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
    return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
}

#endif

// Appends the position of every set bit of `bits`, plus `base`, at `out`; returns how many.
// Writes eight whatever the count, so that the usual few cost no mispredicted branch; `out`
// has room for 64 past the count.
[[gnu::always_inline]] inline std::size_t FlattenBits(uint64_t bits, uint32_t base, uint32_t* out) {
    const std::size_t count = static_cast<std::size_t>(__builtin_popcountll(bits));
    for (int i = 0; i < 8; ++i) {
        out[i] = base + static_cast<uint32_t>(__builtin_ctzll(bits | uint64_t{1} << 63));
        bits &= bits - 1;
    }
    for (std::size_t i = 8; i < count; ++i) {
        out[i] = base + static_cast<uint32_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
    return count;
}

#ifdef __x86_64__
// The whole 64-byte words of the block, half the instructions of the SSE2 form and a popcnt
// instruction instead of a call.
__attribute__((target("avx2,popcnt,bmi"))) std::size_t ListLineEndsAvx2(const char* bytes,
                                                                        std::size_t size,
                                                                        uint32_t* out,
                                                                        std::size_t& count) {
    std::size_t at = 0;
    for (; at + 64 <= size; at += 64) {
        const uint64_t bits = LineEndBits32(bytes + at) | LineEndBits32(bytes + at + 32) << 32;
        count += FlattenBits(bits, static_cast<uint32_t>(at), out + count);
    }
    return at;
}
#endif

// Writes the position of every CR, LF and NUL of `bytes` to `out`, in order; returns how many.
std::size_t ListLineEnds(const char* bytes, std::size_t size, uint32_t* out) {
    std::size_t at = 0, count = 0;
#ifdef __x86_64__
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    if (avx2) at = ListLineEndsAvx2(bytes, size, out, count);
#endif
#ifdef __SSE2__
    for (; at + 64 <= size; at += 64) {
        const char* p = bytes + at;
        const uint64_t bits = LineEndBits16(p) | LineEndBits16(p + 16) << 16 |
                              LineEndBits16(p + 32) << 32 | LineEndBits16(p + 48) << 48;
        count += FlattenBits(bits, static_cast<uint32_t>(at), out + count);
    }
#endif
    for (; at < size; ++at)
        if (IsLineEnd(bytes[at])) out[count++] = static_cast<uint32_t>(at);
    return count;
}

}  // namespace

LineReader::LineReader(ReadBlock read, std::size_t blockSize)
    : read_(std::move(read)),
      block_(std::clamp<std::size_t>(blockSize, 1, kLargestBlock)),
      previous_(block_.size()),
      // Not cleared: only the positions a block has are written and read.
      endsAt_(new uint32_t[block_.size() + 64]),
      longCarry_(4 * block_.size()) {}

bool LineReader::Refill(bool keepPrevious) {
    pos_ = 0;
    len_ = 0;
    endCount_ = 0;
    nextEnd_ = 0;
    if (ended_) return false;
    if (keepPrevious) block_.swap(previous_);
    len_ = read_(block_.data(), block_.size());
    if (len_ > block_.size()) len_ = block_.size();
    if (len_ == 0) {
        ended_ = true;
        return false;
    }
    endCount_ = ListLineEnds(block_.data(), len_, endsAt_.get());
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
        const char* start = block_.data() + pos_;
        if (stop == len_) {
            // The line goes on in the next block, or the stream ends without a line end.
            // Out of memory the line ends with what it holds.
            carry_.Append({start, len_ - pos_});
            carried = true;
            if (!refill()) return carry_.View();
            continue;
        }
        const char terminator = block_[stop];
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
        if (terminator == '\r' && block_[pos_] == '\n') ++pos_;
        return line;
    }
}
