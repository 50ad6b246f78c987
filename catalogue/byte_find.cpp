// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/byte_find.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "catalogue/windows1252_text.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// The first place of `needle` in the part of `haystack` that whole steps of 32 candidates
// cover. Candidates are the places where the needle's first and last bytes both stand; only
// those are compared whole.
#ifdef __x86_64__
__attribute__((target("avx2,bmi"))) BulkFind FindAvx2(std::string_view haystack,
                                                      std::string_view needle) {
    const std::size_t k = needle.size();
    const char* h = haystack.data();
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    std::size_t at = 0;
    // The second load reads up to byte at + k - 1 + 31, which must lie within the haystack. With
    // 70 bytes and a needle of 3, steps run at 0 and 32 and stop at 64, leaving the starts 64 to
    // 67 to the caller.
    for (; at + k - 1 + 32 <= haystack.size(); at += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at + k - 1));
        // Bit i is set when the first byte stands at at + i and the last byte at at + i + k - 1.
        // The lowest bit is taken first, so the first hit confirmed is also the leftmost.
        uint32_t candidates = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (candidates != 0) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(candidates));
            // Two bytes are whole once their ends agree.
            if (k == 2 || std::memcmp(h + place + 1, needle.data() + 1, k - 2) == 0)
                return {place, at};
            // Clears the lowest set bit: 10100 becomes 10000, and the next candidate is tried.
            candidates &= candidates - 1;
        }
    }
    // Each start before `at` has been ruled out, including matches that would run on past it.
    return {haystack.size(), at};
}
#endif

// The byte other than `folded` that folds to it, or `folded` itself when there is none.
unsigned char OtherCase(unsigned char folded) {
    // Built once, on the first call. Each byte begins as its own partner; then a byte that folds
    // to something else is entered under its folded form. If 'A' folds to 'a', the entry for 'a'
    // becomes 'A'.
    static const auto others = [] {
        std::array<unsigned char, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[b] = static_cast<unsigned char>(b);
        for (int b = 0; b < 256; ++b)
            if (FoldedByte(static_cast<unsigned char>(b)) != b)
                table[FoldedByte(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
        return table;
    }();
    return others[folded];
}

// Folds only `bytes`, since the other side is folded already. The caller makes sure that
// folded.size() bytes can be read there.
bool EqualFolded(const char* bytes, std::string_view folded) {
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (FoldedByte(static_cast<unsigned char>(bytes[i])) !=
            static_cast<unsigned char>(folded[i]))
            return false;
    return true;
}

// Tries each start from `from` on, and also finishes the tail that the vector scan leaves. When
// too few bytes remain the loop does not run and the result is haystack.size().
std::size_t FindFoldedPlain(std::string_view haystack, std::string_view folded, std::size_t from) {
    for (std::size_t at = from; at + folded.size() <= haystack.size(); ++at)
        if (EqualFolded(haystack.data() + at, folded)) return at;
    return haystack.size();
}

#ifdef __x86_64__
// Unlike FindAvx2 this gives the final answer, tail included. `folded` must not be empty, as its
// first and last bytes are read. With a single byte both loads cover the same places, and the scan
// still works.
__attribute__((target("avx2,bmi"))) std::size_t FindFoldedAvx2(std::string_view haystack,
                                                               std::string_view folded) {
    const std::size_t k = folded.size();
    const char* h = haystack.data();
    const auto first = static_cast<unsigned char>(folded.front());
    const auto last = static_cast<unsigned char>(folded.back());
    const __m256i first1 = _mm256_set1_epi8(static_cast<char>(first));
    // A byte without a partner gives itself here, so the second comparison merely repeats the
    // first.
    const __m256i first2 = _mm256_set1_epi8(static_cast<char>(OtherCase(first)));
    const __m256i last1 = _mm256_set1_epi8(static_cast<char>(last));
    const __m256i last2 = _mm256_set1_epi8(static_cast<char>(OtherCase(last)));
    std::size_t at = 0;
    for (; at + k - 1 + 32 <= haystack.size(); at += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at + k - 1));
        const __m256i firsts =
            _mm256_or_si256(_mm256_cmpeq_epi8(a, first1), _mm256_cmpeq_epi8(a, first2));
        const __m256i lasts =
            _mm256_or_si256(_mm256_cmpeq_epi8(b, last1), _mm256_cmpeq_epi8(b, last2));
        uint32_t candidates =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(firsts, lasts)));
        while (candidates != 0) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(candidates));
            // The vector test has looked at the two end bytes only; the bytes between them are
            // settled here.
            if (EqualFolded(h + place, folded)) return place;
            candidates &= candidates - 1;
        }
    }
    return FindFoldedPlain(haystack, folded, at);
}
#endif

}  // namespace

std::size_t FindFolded(std::string_view haystack, std::string_view folded) {
    // Keeps the empty text away from the vector scan, which reads its first and last bytes.
    if (folded.empty() || folded.size() > haystack.size()) return haystack.size();
#ifdef __x86_64__
    // Asked once per process. The vector function is compiled for these two instruction sets and
    // must not run on a processor without them.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    if (avx2) return FindFoldedAvx2(haystack, folded);
#endif
    return FindFoldedPlain(haystack, folded, 0);
}

BulkFind FindBytesInBulk(std::string_view haystack, std::string_view needle) {
    // A single byte is left whole to the caller: memchr and memmem take it at full speed.
    if (needle.size() < 2 || needle.size() > haystack.size()) return {haystack.size(), 0};
#ifdef __x86_64__
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    if (avx2) return FindAvx2(haystack, needle);
#endif
    // With `scanned` at 0 the whole haystack is left to the caller.
    return {haystack.size(), 0};
}

// One byte goes to memchr; longer needles go through the vector scan first, then memmem takes what
// it left.
std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    if (needle.size() == 1) {
        const void* found = std::memchr(haystack.data(), needle[0], haystack.size());
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                     : haystack.size();
    }
    const BulkFind bulk = FindBytesInBulk(haystack, needle);
    // An empty needle must stop here: memmem would find it at the start, where haystack.size() is
    // promised. A needle longer than the haystack goes on, and memmem finds nothing.
    if (bulk.hit < haystack.size() || bulk.scanned >= haystack.size() || needle.empty())
        return bulk.hit;
    const char* rest = haystack.data() + bulk.scanned;
    // Starting at `scanned` loses no match, as earlier starts were compared in full. The hit is
    // counted from the start of the haystack, not from `rest`.
    const void* found = memmem(rest, haystack.size() - bulk.scanned, needle.data(), needle.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                 : haystack.size();
}
