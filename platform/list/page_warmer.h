// SPDX-License-Identifier: GPL-3.0-or-later
// Faults in the fresh pages of a growing buffer on a thread of its own, a little ahead of the
// code that appends to it: while a catalogue loads, clearing and mapping its pages costs about
// as much as all the rest of the loading, and a second core can do it alongside. The warming
// is a hint only: a page it has not reached yet is faulted in by the first write, as always.
#pragma once
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

// Linux 5.14; an older kernel refuses it with EINVAL, and the writers fault their pages in.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace tk::detail {

// Asks for the pages of [from, to) in the allocation that starts at `base` to be made present;
// replaces the request made before for the same allocation. Returns the address below which
// its pages are known to be present (at least `from` when nothing is known), or 0 when pages
// cannot be warmed here, and the caller should fault them in itself.
std::uintptr_t WarmPagesAhead(std::uintptr_t base, std::uintptr_t from, std::uintptr_t to);

// Drops the request for the allocation at `base` and waits until no warming touches it, so that
// it can be moved or freed.
void StopWarmingPages(std::uintptr_t base);

}  // namespace tk::detail
