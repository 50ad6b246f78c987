// SPDX-License-Identifier: GPL-3.0-or-later
// Finding bytes in bytes, exactly, for long scans with many hits: no set-up per call.
#pragma once
#include <cstddef>
#include <string_view>

// The first place of `needle` in `haystack`, or haystack.size() when there is none (an empty
// needle included).
std::size_t FindBytes(std::string_view haystack, std::string_view needle);

// The same over the part of `haystack` that a vectorised scan covers: `hit` is the first place
// found there, or haystack.size(); a match starting at `scanned` or later is left to look for.
// A needle of one byte is left to look for whole.
struct BulkFind {
    std::size_t hit;
    std::size_t scanned;
};
BulkFind FindBytesInBulk(std::string_view haystack, std::string_view needle);

// The same without regard to case: the first place where the bytes, folded, equal `folded` (a
// folded text, FoldCase), or haystack.size().
std::size_t FindFolded(std::string_view haystack, std::string_view folded);
