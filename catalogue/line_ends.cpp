// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/line_ends.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// Bits of the bytes of a group: all line end bytes, the CRs, the LFs.
struct EndBits {
    uint64_t ends, cr, lf;
};

#ifdef __SSE2__
EndBits LineEndBits16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    const __m128i hit = _mm_or_si128(_mm_or_si128(cr, lf), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return {static_cast<uint32_t>(_mm_movemask_epi8(hit)),
            static_cast<uint32_t>(_mm_movemask_epi8(cr)),
            static_cast<uint32_t>(_mm_movemask_epi8(lf))};
}
#endif

#ifdef __x86_64__
__attribute__((target("avx2"))) EndBits LineEndBits32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i cr = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'));
    const __m256i lf = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    const __m256i hit =
        _mm256_or_si256(_mm256_or_si256(cr, lf), _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
    return {static_cast<uint32_t>(_mm256_movemask_epi8(hit)),
            static_cast<uint32_t>(_mm256_movemask_epi8(cr)),
            static_cast<uint32_t>(_mm256_movemask_epi8(lf))};
}

#endif

// Appends the position of every set bit of `bits`, plus `base`, at `out`; returns how many.
// Writes four whatever the count, so that the usual two or three cost no mispredicted branch;
// `out` has room for 64 past the count.
[[gnu::always_inline]] inline std::size_t FlattenBits(uint64_t bits, uint32_t base, uint32_t* out) {
    const std::size_t count = static_cast<std::size_t>(__builtin_popcountll(bits));
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        out[i] = base + static_cast<uint32_t>(__builtin_ctzll(bits | uint64_t{1} << 63));
        bits &= bits - 1;
    }
    for (std::size_t i = 4; i < count; ++i) {
        out[i] = base + static_cast<uint32_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
    return count;
}

// The line ends of a word of 64 bytes: CR, LF and NUL, without the LF of a CR LF, which ends
// nothing. `cr` is the CR bits, `previousCr` whether the byte before the word is a CR.
[[gnu::always_inline]] inline uint64_t LineEndsOnly(uint64_t ends, uint64_t cr, uint64_t lf,
                                                    uint64_t& previousCr) {
    const uint64_t lfOfCrLf = lf & (cr << 1 | previousCr);
    previousCr = cr >> 63;
    return ends & ~lfOfCrLf;
}

#ifdef __x86_64__
// The whole 64-byte words of the block, half the instructions of the SSE2 form and a popcnt
// instruction instead of a call.
__attribute__((target("avx2,popcnt,bmi"))) std::size_t ListLineEndsAvx2(
    const char* bytes, std::size_t size, uint32_t* out, std::size_t& count, uint64_t& previousCr) {
    std::size_t at = 0;
    for (; at + 64 <= size; at += 64) {
        const EndBits low = LineEndBits32(bytes + at), high = LineEndBits32(bytes + at + 32);
        const uint64_t bits = LineEndsOnly(low.ends | high.ends << 32, low.cr | high.cr << 32,
                                           low.lf | high.lf << 32, previousCr);
        count += FlattenBits(bits, static_cast<uint32_t>(at), out + count);
    }
    return at;
}
#endif

}  // namespace

std::size_t ListLineEnds(const char* bytes, std::size_t size, uint32_t* out) {
    std::size_t at = 0, count = 0;
    uint64_t previousCr = 0;
#ifdef __x86_64__
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    if (avx2) at = ListLineEndsAvx2(bytes, size, out, count, previousCr);
#endif
#ifdef __SSE2__
    for (; at + 64 <= size; at += 64) {
        const char* p = bytes + at;
        const EndBits b0 = LineEndBits16(p), b1 = LineEndBits16(p + 16), b2 = LineEndBits16(p + 32),
                      b3 = LineEndBits16(p + 48);
        const uint64_t bits =
            LineEndsOnly(b0.ends | b1.ends << 16 | b2.ends << 32 | b3.ends << 48,
                         b0.cr | b1.cr << 16 | b2.cr << 32 | b3.cr << 48,
                         b0.lf | b1.lf << 16 | b2.lf << 32 | b3.lf << 48, previousCr);
        count += FlattenBits(bits, static_cast<uint32_t>(at), out + count);
    }
#endif
    for (; at < size; ++at) {
        const bool lfOfCrLf = bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r';
        if (IsLineEnd(bytes[at]) && !lfOfCrLf) out[count++] = static_cast<uint32_t>(at);
    }
    return count;
}
