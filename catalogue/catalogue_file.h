// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue file for the look-up programs: opened without blocking on what is not a plain
// file, and read pair by pair with the window's line rules.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class CatalogueOpen { Opened, Missing, NotAFile, Unreadable };

// Opens `path` for reading; `fd` is the open descriptor when the result is Opened. A FIFO, a
// device or a folder is refused before anything is read, so nothing waits for a writer.
CatalogueOpen OpenCatalogueFile(const std::string& path, int& fd);

// What identifies one state of the file: when any of these changes, it is read again.
struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(int fd);
// False when the path cannot be looked at.
bool StampOfPath(const std::string& path, FileStamp& stamp);

// Calls `onEntry(abbreviation, description)` for each pair of lines of the open file, in file
// order; the texts are valid during the call. A failing read ends the file there.
void ReadCatalogueEntries(int fd,
                          const std::function<void(std::string_view, std::string_view)>& onEntry);

// The whole catalogue in two columns of cells stored back to back, for repeated searches. Each
// abbreviation is followed by a line feed, which no line holds, so that a search finds a hit's
// cell from the bytes around it; the ends in 32 bits, and entries past 4 GiB of abbreviations
// are left out.
struct CatalogueColumns {
    std::string abbreviations;
    std::vector<uint32_t> abbreviationEnds;  // where the line feed after cell r stands
    std::string descriptions;
    std::vector<uint64_t> descriptionEnds;

    // False, with nothing added, when the abbreviations would pass 4 GiB.
    bool Add(std::string_view abbreviation, std::string_view description);

    std::size_t Rows() const { return abbreviationEnds.size(); }
    // The row whose abbreviation holds byte `offset`.
    std::size_t RowAt(std::size_t offset) const;
    std::string_view Abbreviation(std::size_t row) const;
    std::string_view Description(std::size_t row) const;
};
CatalogueColumns ReadCatalogueColumns(int fd);
