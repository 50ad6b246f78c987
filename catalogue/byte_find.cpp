// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/byte_find.h"

#include <cstdint>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// The first place of `needle` in `haystack`, or the size. Candidates are the places where the
// needle's first and last bytes both stand, 32 at a time; only those are compared whole.
#ifdef __x86_64__
__attribute__((target("avx2,bmi"))) std::size_t FindAvx2(std::string_view haystack,
                                                         std::string_view needle) {
    const std::size_t k = needle.size();
    const char* h = haystack.data();
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    std::size_t at = 0;
    for (; at + k - 1 + 32 <= haystack.size(); at += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at + k - 1));
        uint32_t candidates = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        while (candidates != 0) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(candidates));
            if (std::memcmp(h + place + 1, needle.data() + 1, k - 2) == 0) return place;
            candidates &= candidates - 1;
        }
    }
    const void* found = memmem(h + at, haystack.size() - at, needle.data(), k);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - h) : haystack.size();
}
#endif

}  // namespace

std::size_t FindBytes(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || needle.size() > haystack.size()) return haystack.size();
    if (needle.size() == 1) {
        const void* found = std::memchr(haystack.data(), needle[0], haystack.size());
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                     : haystack.size();
    }
#ifdef __x86_64__
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    if (avx2) return FindAvx2(haystack, needle);
#endif
    const void* found = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data())
                 : haystack.size();
}
