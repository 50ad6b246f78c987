// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/masked_copy.h"

#include <cstdint>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace tk::detail {

#ifdef __x86_64__
// Set before main, so the processor's features are looked up first.
const bool kMaskedCopy = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("bmi2");
}();

__attribute__((target("avx512f,avx512bw,bmi2"))) void CopyMasked(char* to, const char* from,
                                                                 std::size_t bytes) {
    for (; bytes > 64; bytes -= 64, to += 64, from += 64)
        _mm512_storeu_si512(to, _mm512_loadu_si512(from));
    // Masked-out bytes are neither read nor written, so nothing past either range is touched.
    const __mmask64 mask = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(bytes));
    _mm512_mask_storeu_epi8(to, mask, _mm512_maskz_loadu_epi8(mask, from));
}
#else
const bool kMaskedCopy = false;

void CopyMasked(char*, const char*, std::size_t) {}
#endif

}  // namespace tk::detail
