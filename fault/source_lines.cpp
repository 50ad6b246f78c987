// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/source_lines.h"

#include "fault/statement_table.h"

// Looks each stack address up in the loaded statement table; a return address may already belong
// to the next statement, so the byte before it, inside the call, counts.
uint32_t StatementNumberOfFrame(uint64_t address, bool isFaultAddress) {
    if (address == 0) return 0;
    return StatementAt(isFaultAddress ? address : address - 1);
}

uint32_t StatementNumberOfFrames(const uint64_t* addresses, int count, bool firstIsFaultAddress) {
    for (int i = 0; i < count; ++i)
        if (const uint32_t number =
                StatementNumberOfFrame(addresses[i], i == 0 && firstIsFaultAddress))
            return number;
    return 0;
}
