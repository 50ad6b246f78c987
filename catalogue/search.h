// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recolours the whole list: rows whose abbreviation holds the upper-cased search text become
// white on blue and are brought into view in row order; all others black on white.
void RunSearch();
