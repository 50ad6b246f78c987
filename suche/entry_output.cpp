// SPDX-License-Identifier: GPL-3.0-or-later
#include "suche/entry_output.h"

#include <algorithm>

#include "catalogue/windows1252_text.h"

namespace {

// " – " between the abbreviation and its description.
constexpr std::string_view kDash = " \xE2\x80\x93 ";
// Counted in columns, because the dash alone takes three bytes and kDash.size() would be 5.
constexpr std::size_t kDashColumns = 3;
// The abbreviation stands out from its description.
constexpr std::string_view kBold = "\x1b[1m";
// Continuation lines line up under the description while that leaves it this much room.
constexpr std::size_t kNarrowestDescription = 20;
// The indent of a description that begins on its own line.
constexpr std::size_t kPlainIndent = 4;

// Appends text[start, end) with the parts inside `spans` highlighted.
void AppendPart(std::string& out, std::string_view text, std::size_t start, std::size_t end,
                const std::vector<Span>& spans, bool colour, std::string_view resume = {}) {
    std::size_t at = start;
    if (colour) {
        // The spans must be in ascending order and may reach beyond the part: for [10, 20) the
        // spans [8, 12) and [15, 25) highlight 10 to 12 and 15 to 20.
        for (const Span& span : spans) {
            const std::size_t from = std::max(span.start, at);
            const std::size_t to = std::min(span.end, end);
            if (from >= to) continue;
            AppendUtf8(out, text.substr(at, from - at));
            out += kHighlightOn;
            AppendUtf8(out, text.substr(from, to - from));
            out += kHighlightOff;
            // kHighlightOff resets every attribute, so the style around the found part has to be
            // switched on again.
            out += resume;
            at = to;
        }
    }
    AppendUtf8(out, text.substr(at, end - at));
}

}  // namespace

std::vector<Span> WrapText(std::string_view text, std::size_t firstWidth, std::size_t width) {
    std::vector<Span> lines;
    // With at least one column per line each round moves forward; a width of 0 would loop forever.
    firstWidth = std::max<std::size_t>(firstWidth, 1);
    width = std::max<std::size_t>(width, 1);
    std::size_t at = 0;
    std::size_t room = firstWidth;
    while (at < text.size()) {
        if (text.size() - at <= room) {
            lines.push_back({at, text.size()});
            break;
        }
        // The last space that leaves the line at most `room` long.
        std::size_t cut = text.rfind(' ', at + room);
        std::size_t next;
        // No space lies within this line, so it is broken hard. "ab cdef" at width 3 gives "ab",
        // "cde" and "f".
        if (cut == std::string_view::npos || cut <= at) {
            cut = at + room;
            next = cut;
        } else {
            next = cut + 1;
            while (cut > at && text[cut - 1] == ' ')
                --cut;
        }
        lines.push_back({at, cut});
        at = next;
        // Skipping the whole run keeps the next line from starting with a space, and spaces at the
        // end of the text make no further line.
        while (at < text.size() && text[at] == ' ')
            ++at;
        room = width;
    }
    return lines;
}

void AppendForTerminal(std::string& out, const ShownEntry& entry, std::size_t width, bool colour) {
    // Keeps width - 1 below from wrapping around at 0.
    width = std::max<std::size_t>(width, 1);
    // The abbreviation itself, wrapped hard when it is wider than the terminal.
    const std::vector<Span> heads = WrapText(entry.abbreviation, width, width);
    std::size_t used = 0;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        if (i) out += '\n';
        if (colour) out += kBold;
        AppendPart(out, entry.abbreviation, heads[i].start, heads[i].end, entry.abbreviationSpans,
                   colour, kBold);
        if (colour) out += kHighlightOff;
        // Ends up as the length of the last line, which is where the dash follows.
        used = heads[i].end - heads[i].start;
    }
    if (entry.description.empty()) {
        out += '\n';
        return;
    }
    const std::size_t lead = used + kDashColumns;
    // An abbreviation of 5 columns gives a lead of 8: at width 80 the description hangs there with
    // 72 columns, at width 24 only 16 would be left, so it moves to its own line with indent 4 and
    // 20 columns.
    const bool hanging = lead + kNarrowestDescription <= width;
    // The limit of width - 1 leaves the text at least one column on a very narrow terminal.
    const std::size_t indent = hanging ? lead : std::min(kPlainIndent, width - 1);
    std::size_t firstWidth = width - indent;
    if (hanging) {
        out += kDash;
    } else {
        // The description begins on a line of its own.
        out += " \xE2\x80\x93\n";
        out.append(indent, ' ');
    }
    // Both widths are equal, since the lead or the indent already fills the same columns of the
    // first line.
    const std::vector<Span> lines = WrapText(entry.description, firstWidth, width - indent);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) {
            out += '\n';
            out.append(indent, ' ');
        }
        AppendPart(out, entry.description, lines[i].start, lines[i].end, entry.descriptionSpans,
                   colour);
    }
    out += '\n';
}

void AppendForPipe(std::string& out, const ShownEntry& entry, bool colour) {
    // Each text goes out as one part without wrapping, so an entry is not broken over lines by the
    // terminal's width.
    AppendPart(out, entry.abbreviation, 0, entry.abbreviation.size(), entry.abbreviationSpans,
               colour);
    out += '\t';
    AppendPart(out, entry.description, 0, entry.description.size(), entry.descriptionSpans, colour);
    out += '\n';
}
