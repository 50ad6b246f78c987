// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/block_source.h"

#include <algorithm>
#include <utility>

#include "catalogue/line_ends.h"

namespace {

// Positions within a block are kept in 32 bits.
constexpr std::size_t kLargestBlock = std::size_t{1} << 30;

}  // namespace

// A block size of 0 becomes 1. The thread starts last, because ReadAhead uses the slots at once
// and their buffers must already be in place.
BlockSource::BlockSource(ReadBlock read, std::size_t blockSize, Ahead ahead)
    : read_(std::move(read)),
      blockSize_(std::clamp<std::size_t>(blockSize, 1, kLargestBlock)),
      // The caller's two blocks, and the one being read ahead.
      slots_(ahead == Ahead::kOnThread ? 3 : 2) {
    for (Slot& slot : slots_) {
        slot.bytes.resize(blockSize_);
        slot.ends.reset(new uint32_t[blockSize_ + 64]);
    }
    // Without a thread the blocks are read when asked for.
    if (ahead == Ahead::kOnThread) thread_.Start([this] { ReadAhead(); });
}

BlockSource::~BlockSource() {
    if (!thread_.Started()) return;
    {
        // ReadAhead tests the flag and goes to sleep under this mutex, so the flag cannot be set
        // between the two and its wake-up lost. A read already running is waited for in Join.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.Join();
}

// Touches only `slot`, so ReadAhead can call it without the mutex. An exception from the reader
// counts as the end of the stream.
bool BlockSource::Fill(Slot& slot) {
    std::size_t size = 0;
    try {
        size = read_(slot.bytes.data(), blockSize_);
    } catch (...) {
        size = 0;
    }
    slot.size = std::min(size, blockSize_);
    if (slot.size == 0) return false;
    slot.endCount = ListLineEnds(slot.bytes.data(), slot.size, slot.ends.get());
    return true;
}

// With a thread running, the caller must hold the mutex.
BlockSource::Slot* BlockSource::FreeSlot() {
    for (Slot& slot : slots_)
        if (slot.state == State::kFree) return &slot;
    return nullptr;
}

void BlockSource::ReadAhead() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !ended_) {
        Slot* slot = FreeSlot();
        if (slot == nullptr) {
            changed_.wait(lock);
            continue;
        }
        // Marked before the mutex is let go, so that Next passes over the slot while it is being
        // filled.
        slot->state = State::kFilling;
        lock.unlock();
        const bool filled = Fill(*slot);
        lock.lock();
        if (filled) {
            slot->order = filled_++;
            slot->state = State::kFull;
        } else {
            slot->state = State::kFree;
            ended_ = true;
        }
        changed_.notify_all();
    }
}

BlockSource::Block BlockSource::Next() {
    // Runs under the mutex when there is a thread. The pointers stay good until Release gives the
    // slot back for refilling.
    auto hand = [this](Slot& slot) {
        slot.state = State::kHeld;
        ++taken_;
        return Block{static_cast<int>(&slot - slots_.data()), slot.bytes.data(), slot.size,
                     slot.ends.get(), slot.endCount};
    };
    if (!thread_.Started()) {
        Slot* slot = ended_ ? nullptr : FreeSlot();
        if (slot == nullptr) return {};
        if (!Fill(*slot)) {
            ended_ = true;
            return {};
        }
        return hand(*slot);
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        // Slots are reused in no fixed sequence, so the order number decides: with blocks 5 and 6
        // full and taken_ at 5, block 5 goes out.
        for (Slot& slot : slots_)
            if (slot.state == State::kFull && slot.order == taken_) return hand(slot);
        // The end alone is not enough: with filled_ 4 and taken_ 3, one full block is still to be
        // handed out.
        if (ended_ && filled_ == taken_) return {};
        changed_.wait(lock);
    }
}

void BlockSource::Release(int slot) {
    // The -1 of an end block is ignored here, so it may be passed in.
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return;
    if (!thread_.Started()) {
        slots_[static_cast<std::size_t>(slot)].state = State::kFree;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        slots_[static_cast<std::size_t>(slot)].state = State::kFree;
    }
    changed_.notify_all();
}
