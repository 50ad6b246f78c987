// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/statement_table.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// The linker's name for the executable's ELF header; its address is the load base.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));

namespace {

// Empty until LoadStatementTable succeeds, and until then every look-up gives 0. Afterwards it is
// not changed again, so the handler can read it without a lock.
std::span<const StatementRange> table;

// pread may deliver less than asked, hence the loop. End of file counts as failure, because the
// caller needs all `size` bytes.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got <= 0) return false;
        bytes += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

// The section's bytes, found through the section headers, which stripping keeps.
std::vector<StatementRange> ReadSection(int fd) {
    Elf64_Ehdr header;
    // The last condition also turns away a file with no section headers, so the index e_shstrndx
    // below stays in range.
    if (!ReadAt(fd, 0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return {};
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    constexpr size_t kMaxNames = 1 << 20;
    if (names.sh_size > kMaxNames) return {};
    // The extra zero byte ends the last name even when the section does not, so the string_view
    // below stops inside the buffer.
    std::vector<char> nameBytes(names.sh_size + 1, '\0');
    if (!ReadAt(fd, names.sh_offset, nameBytes.data(), names.sh_size)) return {};
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size || section.sh_type != SHT_PROGBITS) continue;
        if (std::string_view(&nameBytes[section.sh_name]) != kStatementSectionName) continue;
        // Bad input stays bounded: a table larger than any program's is not read.
        constexpr size_t kMaxTable = 64 << 20;
        if (section.sh_size > kMaxTable) return {};
        // Elements of StatementRange give the alignment that ParseStatementTable demands. The
        // division rounds down, so one more element covers the rest: 20 bytes need 2 + 1 elements,
        // 24 bytes.
        std::vector<StatementRange> words(section.sh_size / sizeof(StatementRange) + 1);
        if (!ReadAt(fd, section.sh_offset, words.data(), section.sh_size)) return {};
        const auto ranges = ParseStatementTable(
            std::as_bytes(std::span(words)).first(static_cast<size_t>(section.sh_size)));
        // `ranges` only views `words`, which ends with this function, so the ranges are copied
        // out.
        return std::vector<StatementRange>(ranges.begin(), ranges.end());
    }
    return {};
}

}  // namespace

void LoadStatementTable() {
    // A table once loaded stays; after a failed load a later call tries again.
    if (!table.empty()) return;
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    auto ranges = ReadSection(fd);
    close(fd);
    if (ranges.empty()) return;
    // Kept for the whole run: the fault handler reads it.
    auto* kept = new StatementRange[ranges.size()];
    std::copy(ranges.begin(), ranges.end(), kept);
    table = std::span<const StatementRange>(kept, ranges.size());
}

uint32_t StatementAt(uint64_t address) {
    const auto base = reinterpret_cast<uint64_t>(__ehdr_start);
    // The table holds offsets, so it fits wherever the executable is loaded. An address below the
    // base would wrap to a huge offset.
    return address < base ? 0 : StatementAtOffset(table, address - base);
}
