// SPDX-License-Identifier: GPL-3.0-or-later
// The entries whose abbreviation holds a pattern, found in a catalogue that lies in memory as a
// whole (a mapped file) without splitting every line: one memmem pass over the bytes for the
// pattern, and a count of the line ends before each hit to tell abbreviations from
// descriptions. The line rules are the reader's: CR LF, LF, CR and NUL each end a line, a CR
// directly followed by LF counts once.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

// Calls `onEntry(abbreviation, description)`, in file order, for every entry whose
// abbreviation contains `pattern` (compared exactly). An empty pattern, or one holding a
// line-end byte, finds nothing.
void ScanForAbbreviations(std::string_view bytes, std::string_view pattern,
                          const std::function<void(std::string_view, std::string_view)>& onEntry);

// Calls `onEntry` for every entry in which either line, folded, holds `folded` (a folded text),
// in file order, each once: the candidates for a search of the descriptions too.
void ScanForFoldedEntries(std::string_view bytes, std::string_view folded,
                          const std::function<void(std::string_view, std::string_view)>& onEntry);

// How many lines end within `bytes`, which starts at the beginning of a line and ends at the
// beginning of one: every CR, LF and NUL, an LF directly after a CR not counted again.
std::size_t CountLineEnds(std::string_view bytes);
