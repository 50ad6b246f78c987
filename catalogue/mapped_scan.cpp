// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/mapped_scan.h"

#include "catalogue/byte_find.h"
#include "catalogue/line_ends.h"
#include "catalogue/windows1252_text.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// Position of the first line end at or after `from`, or the size.
std::size_t EndOfLine(std::string_view bytes, std::size_t from) {
    for (std::size_t at = from; at < bytes.size(); ++at)
        if (IsLineEnd(bytes[at])) return at;
    return bytes.size();
}

// Where the line after the one ending at `end` begins.
std::size_t NextLineStart(std::string_view bytes, std::size_t end) {
    if (end >= bytes.size()) return bytes.size();
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') return end + 2;
    return end + 1;
}

// Ends and CR LF pairs of 64 bytes as bit masks; `carry` is whether the byte before was a CR.
struct Counts {
    std::size_t ends = 0;
    std::size_t pairs = 0;
};

#ifdef __x86_64__
__attribute__((target("avx2,popcnt"))) std::size_t CountAvx2(const char* p, std::size_t size,
                                                             Counts& counts, bool& carry) {
    std::size_t at = 0;
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    const __m256i nul = _mm256_setzero_si256();
    for (; at + 64 <= size; at += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 32));
        const uint64_t crs =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, cr))) |
            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, cr)))} << 32;
        const uint64_t lfs =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf))) |
            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))} << 32;
        const uint64_t nuls =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, nul))) |
            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, nul)))} << 32;
        counts.ends += static_cast<std::size_t>(__builtin_popcountll(crs | lfs | nuls));
        counts.pairs += static_cast<std::size_t>(
            __builtin_popcountll(((crs << 1) | static_cast<uint64_t>(carry)) & lfs));
        carry = crs >> 63;
    }
    return at;
}
#endif

}  // namespace

std::size_t CountLineEnds(std::string_view bytes) {
    Counts counts;
    bool carry = false;
    std::size_t at = 0;
#ifdef __x86_64__
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (avx2) at = CountAvx2(bytes.data(), bytes.size(), counts, carry);
#endif
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (IsLineEnd(c)) ++counts.ends;
        if (c == '\n' && carry) ++counts.pairs;
        carry = c == '\r';
    }
    return counts.ends - counts.pairs;
}

namespace {

// Where the line before the one starting at `start` begins, looking back no further than
// `floor` (itself a line start).
std::size_t PreviousLineStart(std::string_view bytes, std::size_t start, std::size_t floor) {
    std::size_t end = start - 1;  // the line end before `start`
    if (bytes[end] == '\n' && end > floor && bytes[end - 1] == '\r') --end;
    std::size_t at = end;
    while (at > floor && !IsLineEnd(bytes[at - 1]))
        --at;
    return at;
}

}  // namespace

void ScanForFoldedEntries(std::string_view bytes, std::string_view folded,
                          const std::function<void(std::string_view, std::string_view)>& onEntry) {
    if (folded.empty()) return;
    for (const char c : folded)
        if (IsLineEnd(c)) return;
    // `counted` is always the start of an entry: an even line.
    std::size_t counted = 0, line = 0, from = 0;
    while (from < bytes.size() && bytes.size() - from >= folded.size()) {
        const std::size_t hit = from + FindFolded(bytes.substr(from), folded);
        if (hit >= bytes.size()) return;
        std::size_t start = hit;
        while (start > counted && !IsLineEnd(bytes[start - 1]))
            --start;
        const std::size_t lineOfHit = line + CountLineEnds(bytes.substr(counted, start - counted));
        std::size_t abbreviationStart = start;
        if (lineOfHit % 2 == 1) abbreviationStart = PreviousLineStart(bytes, start, counted);
        const std::size_t abbreviationEnd = EndOfLine(bytes, abbreviationStart);
        const std::size_t descriptionStart = NextLineStart(bytes, abbreviationEnd);
        const std::size_t descriptionEnd = EndOfLine(bytes, descriptionStart);
        onEntry(bytes.substr(abbreviationStart, abbreviationEnd - abbreviationStart),
                bytes.substr(descriptionStart, descriptionEnd - descriptionStart));
        counted = NextLineStart(bytes, descriptionEnd);
        line = lineOfHit - lineOfHit % 2 + 2;
        from = counted;
    }
}

void ScanForAbbreviations(std::string_view bytes, std::string_view pattern,
                          const std::function<void(std::string_view, std::string_view)>& onEntry) {
    if (pattern.empty()) return;
    for (const char c : pattern)
        if (IsLineEnd(c)) return;
    // `counted` is the start of a line whose number is known: `line` (0: an abbreviation).
    std::size_t counted = 0, line = 0, from = 0;
    while (from < bytes.size() && bytes.size() - from >= pattern.size()) {
        const std::size_t hit = from + FindBytes(bytes.substr(from), pattern);
        if (hit >= bytes.size()) return;
        // The start of the hit's line: just after the last line end before it. The pattern
        // holds no line end, so the hit lies within one line.
        std::size_t start = hit;
        while (start > counted && !IsLineEnd(bytes[start - 1]))
            --start;
        line += CountLineEnds(bytes.substr(counted, start - counted));
        const std::size_t end = EndOfLine(bytes, hit + pattern.size());
        const std::size_t next = NextLineStart(bytes, end);
        if (line % 2 == 0) {
            // An abbreviation; its description is the next line, empty at the end.
            const std::size_t descriptionEnd = EndOfLine(bytes, next);
            onEntry(bytes.substr(start, end - start), bytes.substr(next, descriptionEnd - next));
            counted = NextLineStart(bytes, descriptionEnd);
            line += 2;
        } else {
            counted = next;
            line += 1;
        }
        from = counted;
    }
}
