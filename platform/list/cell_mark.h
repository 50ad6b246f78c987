// SPDX-License-Identifier: GPL-3.0-or-later
// A pair of colours that means something, told to a screen reader as a cell's description.
#pragma once
#include <QString>

#include "list/row_store.h"

namespace tk::detail {

struct CellMark {
    Colour text = 0;
    Colour background = 0;
    QString description;

    // Empty unless the cell shows exactly the mark's colours.
    QString DescriptionOf(const RowStore& store, int row, int column) const {
        if (description.isEmpty()) return {};
        const auto shownText = store.CellColour(row, column, ColourKind::Text);
        const auto shownBackground = store.CellColour(row, column, ColourKind::Background);
        const bool marked =
            shownText && shownBackground && *shownText == text && *shownBackground == background;
        return marked ? description : QString();
    }
};

}  // namespace tk::detail
