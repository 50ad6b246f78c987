// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks of a byte stream, in order, each with the places its lines end. Read ahead, a
// thread of its own reads the next block and finds its line ends while the caller works on the
// one before: reading and finding the ends are a third of the loading, and a second core can
// do them alongside.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tk/helper_thread.h"

class BlockSource {
  public:
    // Fills `buffer` with up to `capacity` bytes; 0 means the end (a failing read included).
    // Read ahead, it is called on the source's own thread, one call at a time.
    using ReadBlock = std::function<std::size_t(char* buffer, std::size_t capacity)>;
    enum class Ahead { kNone, kOnThread };

    struct Block {
        int slot = -1;  // for Release; -1 at the end
        const char* bytes = nullptr;
        std::size_t size = 0;
        const uint32_t* ends = nullptr;  // where lines end, in order
        std::size_t endCount = 0;
    };

    BlockSource(ReadBlock read, std::size_t blockSize, Ahead ahead);
    ~BlockSource();
    BlockSource(const BlockSource&) = delete;
    BlockSource& operator=(const BlockSource&) = delete;

    std::size_t BlockSize() const { return blockSize_; }
    // The next block; size 0 at the end, and after it. A caller holds at most two blocks.
    Block Next();
    // The block is not used any more; its room takes a later one.
    void Release(int slot);

  private:
    enum class State { kFree, kFilling, kFull, kHeld };
    struct Slot {
        std::vector<char> bytes;
        // Not cleared: only the positions a block has are written and read.
        std::unique_ptr<uint32_t[]> ends;
        std::size_t size = 0;
        std::size_t endCount = 0;
        State state = State::kFree;
        uint64_t order = 0;
    };

    // Reads the next block into `slot`; false at the end.
    bool Fill(Slot& slot);
    void ReadAhead();
    Slot* FreeSlot();

    ReadBlock read_;
    std::size_t blockSize_;
    std::vector<Slot> slots_;
    bool ended_ = false;   // a read gave 0: the source is not asked again
    uint64_t filled_ = 0;  // blocks filled, and the order of the next
    uint64_t taken_ = 0;   // blocks handed out
    // Read ahead only.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    tk::HelperThread thread_;
};
