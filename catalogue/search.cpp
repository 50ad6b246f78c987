// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/search.h"

#include <string>

#include "catalogue/match_colours.h"
#include "catalogue/text_rules.h"
#include "program/ids.h"
#include "tk/accessibility.h"
#include "tk/controls.h"
#include "tk/guard.h"
#include "tk/list.h"
#include "tk/status_bar.h"

void RunSearch() {
    tk::StatusBarSetText(kStatusBar, 0, "Status: Suchen");
    // The reset pass and the match pass fused: every row black on white first, then the
    // matches in row order, which ends in the same colours and scroll position.
    tk::ListSetAllRowsColours(kAbbreviationList, kPlainText, kPlainBackground);
    int matches = 0;
    std::string pattern;
    // A fault while the matches are found and coloured ends that part: the rows coloured so
    // far stay, and the search ends as usual.
    tk::Guarded([&] {
        // A character Windows-1252 cannot hold occurs in no cell, so such a text matches
        // nothing.
        if (!tk::ControlTextWindows1252(kSearchField, pattern)) return;
        UpperCase(pattern);
        const CellColumn column = tk::ListColumn(kAbbreviationList, 0);
        ForEachMatchingRow(column, pattern, [&matches](int row) {
            ++matches;
            tk::ListSetRowColours(kAbbreviationList, row, kMatchText, kMatchBackground);
            tk::ListBringIntoView(kAbbreviationList, row);
        });
    });
    tk::StatusBarSetText(kStatusBar, 0, "Status: Fertig");
    tk::StatusBarSetIcon(kStatusBar, 0, kImageDone);
    tk::Announce(MatchCountText(matches));
}
