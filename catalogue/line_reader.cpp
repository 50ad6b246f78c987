#include "catalogue/line_reader.h"

#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

// First CR, LF or NUL in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                         _mm_cmpeq_epi8(v, nul));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !IsLineEnd(*p))
        ++p;
    return p;
}

}  // namespace

LineReader::LineReader(ReadBlock read, std::size_t blockSize)
    : read_(std::move(read)), block_(blockSize == 0 ? 1 : blockSize) {}

bool LineReader::Refill() {
    pos_ = 0;
    len_ = 0;
    if (ended_) return false;
    len_ = read_(block_.data(), block_.size());
    if (len_ > block_.size()) len_ = block_.size();
    if (len_ == 0) ended_ = true;
    return len_ != 0;
}

bool LineReader::AtEnd() {
    return pos_ == len_ && !Refill();
}

std::string_view LineReader::ReadLine() {
    // A long line's room is not kept for the lines after it.
    if (carry_.Capacity() > 4 * block_.size())
        carry_.Release();
    else
        carry_.Clear();
    if (AtEnd()) return {};
    bool carried = false;
    for (;;) {
        const char* start = block_.data() + pos_;
        const char* limit = block_.data() + len_;
        const char* stop = FindLineEnd(start, limit);
        if (stop == limit) {
            // The line goes on in the next block, or the stream ends without a line end.
            // Out of memory the line ends with what it holds.
            carry_.Append({start, static_cast<std::size_t>(stop - start)});
            carried = true;
            if (!Refill()) return carry_.View();
            continue;
        }
        const char terminator = *stop;
        pos_ = static_cast<std::size_t>(stop - block_.data()) + 1;
        std::string_view line(start, static_cast<std::size_t>(stop - start));
        if (carried) {
            carry_.Append(line);
            line = carry_.View();
        }
        if (terminator == '\r') {
            if (pos_ == len_) {
                // The byte after the CR lies in the next block, which overwrites this one.
                if (!carried) {
                    carry_.Append(line);
                    line = carry_.View();
                }
                if (!Refill()) return line;
            }
            if (block_[pos_] == '\n') ++pos_;
        }
        return line;
    }
}
