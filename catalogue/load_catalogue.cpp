// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/load_catalogue.h"

#include "catalogue/line_reader.h"
#include "program/ids.h"
#include "tk/files.h"
#include "tk/guard.h"
#include "tk/list.h"

namespace {

// Room for the list before the first row, guessed from the file's size: at most every byte
// is a cell byte, and a catalogue line pair is rarely shorter than this.
constexpr int64_t kShortestEntryGuess = 24;
constexpr int64_t kLargestReserve = int64_t{1} << 30;
// Blocks that stay in the processor's cache while their lines are split and copied.
constexpr std::size_t kBlockSize = std::size_t{256} << 10;
// A fault that keeps the reader from moving on recurs with every entry: give up after these.
constexpr int kMostFaultsInARow = 100;

void ReserveFor(int64_t fileLength) {
    if (fileLength <= 0) return;
    const int64_t bytes = fileLength < kLargestReserve ? fileLength : kLargestReserve;
    tk::ListReserve(kAbbreviationList, static_cast<std::size_t>(bytes / kShortestEntryGuess + 1),
                    static_cast<std::size_t>(bytes));
}

// The reader and its thread are gone when this returns, before the file is closed.
void ReadEntries() {
    LineReader reader(
        [](char* buffer, std::size_t capacity) {
            return tk::FileRead(kCatalogueFile, buffer, capacity);
        },
        kBlockSize, LineReader::Ahead::kOnThread);
    // One entry is one unit: a fault loses that entry, and loading goes on behind it.
    int faultsInARow = 0;
    while (faultsInARow < kMostFaultsInARow &&
           tk::Guarded(false, [&reader] { return !reader.AtEnd(); })) {
        // The entries the block holds whole, under one guard: the reader moves past each
        // before it is added, so a fault loses that entry only.
        const bool pairsAdded = tk::Guarded([&reader] {
            reader.ReadPairsInBlock(
                [](std::string_view abbreviation, std::string_view description) {
                    tk::ListAddRowCells(kAbbreviationList, abbreviation, description);
                });
        });
        // The entry that runs across the end of the block, or none.
        const bool added =
            pairsAdded && tk::Guarded([&reader] {
                if (reader.AtEnd()) return;
                const std::string_view abbreviation = reader.ReadLine();
                // No end test between the two lines: at the end the description is empty.
                tk::ListAddRowCells(kAbbreviationList, abbreviation, reader.ReadLine());
            });
        faultsInARow = added ? 0 : faultsInARow + 1;
    }
}

}  // namespace

void LoadCatalogue() {
    if (!tk::FileOpen(kCatalogueFile, "Einstellungen\\Abkürzungen.ini")) return;
    ReserveFor(tk::FileLength(kCatalogueFile));
    ReadEntries();
    tk::FileClose(kCatalogueFile);
}
