// SPDX-License-Identifier: GPL-3.0-or-later
// The look-up over a catalogue held in columns: one scan of the abbreviations for the first
// word, the other words checked only in the cells it finds.
#pragma once
#include <cstdint>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/lookup_rules.h"

// The best `limit` matching rows by rank; descriptions are not searched.
RankedRows FindInColumns(const CatalogueColumns& columns, const LookupQuery& query,
                         std::size_t limit);

// The same, among `rows` only (a narrowing of an earlier result).
RankedRows FindAmongRows(const CatalogueColumns& columns, const LookupQuery& query,
                         const std::vector<uint32_t>& rows, std::size_t limit);
