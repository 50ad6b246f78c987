// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/line_reader.h"

namespace {

// Blocks that stay in the processor's cache while their lines are looked at.
constexpr std::size_t kBlockSize = std::size_t{64} << 10;

// Both ways of taking a stamp, by descriptor and by path, go through here, so stamps of the same
// unchanged file compare equal. The nanoseconds tell apart two writes within one second where the
// file system records them.
FileStamp StampOfStat(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Cells lie back to back with no separator, so a cell starts where the one before it ends. With
// ends 3, 3, 8, row 1 is empty and row 2 covers bytes 3 to 7. A row past the last gives an empty
// view.
template <class End>
std::string_view Cell(const std::string& bytes, const std::vector<End>& ends, std::size_t row) {
    if (row >= ends.size()) return {};
    const uint64_t start = row == 0 ? 0 : ends[row - 1];
    return std::string_view(bytes).substr(start, ends[row] - start);
}

}  // namespace

// On every result but Opened, `fd` stays -1 and nothing is left open; on Opened the caller has to
// close it.
CatalogueOpen OpenCatalogueFile(const std::string& path, int& fd) {
    fd = -1;
    // O_NONBLOCK: opening a FIFO does not wait for a writer; what it opened is checked below.
    const int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) {
        // ENOTDIR means that a part of the path before its last is no folder, so the file cannot
        // exist there either.
        if (errno == ENOENT || errno == ENOTDIR) return CatalogueOpen::Missing;
        if (errno == EISDIR) return CatalogueOpen::NotAFile;
        return CatalogueOpen::Unreadable;
    }
    struct stat info;
    // The descriptor is examined, not the path, so what is checked is what was opened even if the
    // path is replaced meanwhile.
    if (fstat(opened, &info) != 0) {
        close(opened);
        return CatalogueOpen::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        close(opened);
        return CatalogueOpen::NotAFile;
    }
    // The flag was needed for the opening only; the other status flags are kept as they are.
    fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    fd = opened;
    return CatalogueOpen::Opened;
}

// A failing fstat gives a stamp of zeros.
FileStamp StampOf(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0) return {};
    return StampOfStat(info);
}

// `stamp` is left untouched on failure. Symbolic links are followed, so the stamp is that of the
// target.
bool StampOfPath(const std::string& path, FileStamp& stamp) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    stamp = StampOfStat(info);
    return true;
}

void ReadCatalogueEntries(int fd,
                          const std::function<void(std::string_view, std::string_view)>& onEntry) {
    LineReader reader(
        [fd](char* buffer, std::size_t capacity) -> std::size_t {
            for (;;) {
                const ssize_t got = read(fd, buffer, capacity);
                if (got >= 0) return static_cast<std::size_t>(got);
                // A read interrupted by a signal is tried again; any other error is reported as 0
                // bytes, which LineReader takes for the end.
                if (errno != EINTR) return 0;
            }
        },
        kBlockSize);
    while (!reader.AtEnd()) {
        // This view survives the ReadLine below, since a line stays valid until the second call
        // after it.
        const std::string_view abbreviation = reader.ReadLine();
        // No end test between the two lines: at the end the description is empty.
        onEntry(abbreviation, reader.ReadLine());
    }
}

std::string_view CatalogueColumns::Abbreviation(std::size_t row) const {
    if (row >= abbreviationEnds.size()) return {};
    // The 1 steps over the line feed: for "AB\nC\n" the ends are 2 and 4, so row 1 starts at 3 and
    // is one byte long.
    const std::size_t start = row == 0 ? 0 : abbreviationEnds[row - 1] + 1;
    return std::string_view(abbreviations).substr(start, abbreviationEnds[row] - start);
}

// Takes the first end not below `offset`. With ends 2 and 4, offset 1 gives row 0 and offset 3
// gives row 1; a line feed belongs to the row before it. An offset past the last end gives Rows().
std::size_t CatalogueColumns::RowAt(std::size_t offset) const {
    return static_cast<std::size_t>(
        std::lower_bound(abbreviationEnds.begin(), abbreviationEnds.end(), offset) -
        abbreviationEnds.begin());
}

std::string_view CatalogueColumns::Description(std::size_t row) const {
    return Cell(descriptions, descriptionEnds, row);
}

bool CatalogueColumns::Add(std::string_view abbreviation, std::string_view description) {
    // With >= one byte stays free for the line feed, so the column never exceeds UINT32_MAX bytes
    // and this subtraction cannot wrap.
    if (abbreviation.size() >= UINT32_MAX - abbreviations.size()) return false;
    abbreviations += abbreviation;
    // Taken before the line feed is appended, since RowAt and Abbreviation expect the end to be
    // the line feed's position.
    abbreviationEnds.push_back(static_cast<uint32_t>(abbreviations.size()));
    abbreviations += '\n';
    descriptions += description;
    descriptionEnds.push_back(descriptions.size());
    return true;
}

CatalogueColumns ReadCatalogueColumns(int fd) {
    CatalogueColumns columns;
    bool room = true;
    ReadCatalogueEntries(fd, [&](std::string_view abbreviation, std::string_view description) {
        // After the first refusal no later entry is added, even one that would fit, so the rows
        // are an unbroken beginning of the file.
        if (room) room = columns.Add(abbreviation, description);
    });
    columns.abbreviations.shrink_to_fit();
    columns.descriptions.shrink_to_fit();
    columns.abbreviationEnds.shrink_to_fit();
    columns.descriptionEnds.shrink_to_fit();
    return columns;
}
