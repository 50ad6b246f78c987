// SPDX-License-Identifier: GPL-3.0-or-later
// How tarvisto-suche prints an entry: for a person on a terminal ("ABK – Beschreibung", the
// found parts highlighted, wrapped to the width) or for a program (ABK<TAB>Beschreibung).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/lookup_rules.h"

// What to show of one entry, in Windows-1252, with the found parts of each text.
struct ShownEntry {
    std::string_view abbreviation;
    std::string_view description;
    std::vector<Span> abbreviationSpans;
    std::vector<Span> descriptionSpans;
};

// The lines of `text` for a width of `firstWidth` columns on the first line and `width` on the
// others, broken at spaces where one is in reach and hard where not; the spaces at a break are
// left out. Each line as a [start, end) range of `text`; none for an empty text.
std::vector<Span> WrapText(std::string_view text, std::size_t firstWidth, std::size_t width);

// Appends the entry for a terminal `width` columns wide, in UTF-8, ending in a line feed.
void AppendForTerminal(std::string& out, const ShownEntry& entry, std::size_t width, bool colour);

// Appends "ABK<TAB>Beschreibung<LF>" in UTF-8; with colour the found parts are highlighted.
void AppendForPipe(std::string& out, const ShownEntry& entry, bool colour);

// The escape sequences around a found part.
inline constexpr std::string_view kHighlightOn = "\x1b[1;31m";
inline constexpr std::string_view kHighlightOff = "\x1b[0m";
