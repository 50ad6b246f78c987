// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/grow_buffer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tk::detail::GrowBuffer;

// Pages of [from, to) that are in memory.
std::size_t ResidentPages(const char* from, const char* to) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (end <= start) return 0;
    std::vector<unsigned char> present((end - start) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, present.data()) != 0) return 0;
    std::size_t count = 0;
    for (const unsigned char p : present)
        count += p & 1;
    return count;
}

char ByteAt(std::size_t i) {
    return static_cast<char>('A' + (i * 7 + i / 4096) % 26);
}

// Appends as the loader does, in cells of a few dozen bytes, checking each time the buffer asks
// for pages that no page far beyond the written bytes was faulted in: that room is never used
// when the catalogue ends, and would count against the program's memory.
void AppendAndCheck(GrowBuffer<char>& buffer, std::size_t total) {
    constexpr std::size_t kFarAhead = std::size_t{1} << 20;
    std::string cell;
    std::size_t written = buffer.size();
    while (written < total) {
        const std::size_t length = 1 + written % 61;
        cell.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            cell[i] = ByteAt(written + i);
        const std::size_t room = buffer.PopulatedCapacity();
        ASSERT_TRUE(buffer.MakeRoom(length));
        buffer.AppendUnchecked(cell.data(), length);
        written += length;
        if (buffer.PopulatedCapacity() != room && buffer.capacity() > written + kFarAhead) {
            ASSERT_EQ(ResidentPages(buffer.data() + written + kFarAhead,
                                    buffer.data() + buffer.capacity()),
                      0u)
                << "at " << written;
        }
    }
}

void ExpectBytes(const GrowBuffer<char>& buffer) {
    for (std::size_t i = 0; i < buffer.size(); ++i)
        if (buffer[i] != ByteAt(i)) {
            ADD_FAILURE() << "byte " << i << " of " << buffer.size();
            return;
        }
}

TEST(GrowBuffer, LargeBufferKeepsEveryByteAndHasNoPagesFarAheadOfItsWrites) {
    GrowBuffer<char> buffer;
    ASSERT_TRUE(buffer.Reserve(std::size_t{64} << 20));
    AppendAndCheck(buffer, std::size_t{24} << 20);
    ExpectBytes(buffer);
}

TEST(GrowBuffer, GrowingWhilePagesAreWarmedMovesEveryByteAlong) {
    // Starts above the size where pages are warmed and grows several times, each a move of the
    // block while the warming may be under way; then a second buffer takes the first's place.
    GrowBuffer<char> buffer;
    ASSERT_TRUE(buffer.Reserve(std::size_t{5} << 20));
    AppendAndCheck(buffer, std::size_t{40} << 20);
    ExpectBytes(buffer);
    GrowBuffer<char> moved(std::move(buffer));
    AppendAndCheck(moved, std::size_t{48} << 20);
    ExpectBytes(moved);
    GrowBuffer<char> other;
    ASSERT_TRUE(other.Reserve(std::size_t{8} << 20));
    AppendAndCheck(other, std::size_t{6} << 20);
    other = std::move(moved);
    ExpectBytes(other);
}

}  // namespace
