// SPDX-License-Identifier: GPL-3.0-or-later
// A growable array of trivially copyable values on malloc/realloc. Large blocks are grown by
// glibc through mremap, so growing never copies them and never holds two copies at once.
// Growing reports failure instead of throwing; the buffer is then unchanged. No huge pages:
// measured in fresh processes here, 2 MB pages made the start-up slower (211 against 184 ms at
// 1,000,000 rows, 841 against 622 ms at 5,000,000) and their clearing time varies widely.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <sys/mman.h>

#include "list/masked_copy.h"
#include "list/page_warmer.h"

namespace tk::detail {

template <class T>
class GrowBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    GrowBuffer() = default;
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;
    GrowBuffer(GrowBuffer&& other) noexcept
        : data_(other.data_),
          size_(other.size_),
          capacity_(other.capacity_),
          populated_(other.populated_),
          warming_(other.warming_) {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = other.populated_ = 0;
        other.warming_ = false;
    }
    GrowBuffer& operator=(GrowBuffer&& other) noexcept {
        if (this != &other) {
            Free();
            data_ = other.data_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            populated_ = other.populated_;
            warming_ = other.warming_;
            other.data_ = nullptr;
            other.size_ = other.capacity_ = other.populated_ = 0;
            other.warming_ = false;
        }
        return *this;
    }
    ~GrowBuffer() { Free(); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    bool Reserve(std::size_t count) {
        if (count <= capacity_) return true;
        if (count > SIZE_MAX / sizeof(T)) return false;
        StopWarming();
        T* grown = static_cast<T*>(std::realloc(data_, count * sizeof(T)));
        if (grown == nullptr) return false;
        data_ = grown;
        capacity_ = count;
        // The pages already there moved along; the populated count stays a lower bound.
        if (populated_ > size_) populated_ = size_;
        return true;
    }
    // Room for `extra` more values, growing by half again so appends stay amortised.
    bool MakeRoom(std::size_t extra) {
        if (capacity_ - size_ < extra && !Grow(extra)) return false;
        if (size_ + extra > populated_) Populate(size_ + extra);
        return true;
    }
    // How many values fit in pages already present: appending up to there needs no call.
    std::size_t PopulatedCapacity() const {
        return populated_ < capacity_ ? populated_ : capacity_;
    }
    // Only after MakeRoom succeeded for these values.
    [[gnu::always_inline]] void AppendUnchecked(const T* values, std::size_t count) {
        if constexpr (sizeof(T) == 1) {
            if (kMaskedCopy) {
                CopyMasked(reinterpret_cast<char*>(data_ + size_),
                           reinterpret_cast<const char*>(values), count);
                size_ += count;
                return;
            }
        }
        CopyFew(data_ + size_, values, count * sizeof(T));
        size_ += count;
    }
    void PushBackUnchecked(T value) { data_[size_++] = value; }
    // Grows to `count` values; the new ones are `fill`.
    bool Resize(std::size_t count, T fill) {
        if (count > size_) {
            if (!Reserve(count)) return false;
            for (std::size_t i = size_; i < count; ++i)
                data_[i] = fill;
        }
        size_ = count;
        return true;
    }
    // Grows to `count` values, the new ones zero; a first allocation takes zero pages that cost
    // nothing until they are written.
    bool ResizeZeroed(std::size_t count) {
        if (data_ != nullptr || count == 0) return Resize(count, T{});
        T* zeroed = static_cast<T*>(std::calloc(count, sizeof(T)));
        if (zeroed == nullptr) return false;
        data_ = zeroed;
        size_ = capacity_ = count;
        return true;
    }
    void Fill(T value) {
        for (std::size_t i = 0; i < size_; ++i)
            data_[i] = value;
    }

  private:
    bool Grow(std::size_t extra) {
        if (extra > SIZE_MAX / sizeof(T) - size_) return false;
        const std::size_t wanted = size_ + extra;
        const std::size_t grown = capacity_ + capacity_ / 2 + 64;
        return Reserve(wanted > grown ? wanted : grown) || Reserve(wanted);
    }

    void StopWarming() {
        if (warming_) StopWarmingPages(reinterpret_cast<std::uintptr_t>(data_));
        warming_ = false;
    }
    void Free() {
        StopWarming();
        std::free(data_);
    }

    // Appends would fault in one fresh page after the other. A large buffer has its pages
    // faulted in ahead by the page warmer's thread, and asks again every `kStep`. Where that
    // thread is at work just ahead, the writes go on and fault in any page it has not reached
    // yet; where it is further behind, the next 64 KB are asked for here, in one call.
    void Populate(std::size_t needed) {
        constexpr std::size_t kLarge = std::size_t{4} << 20, kNear = std::size_t{64} << 10;
        constexpr std::size_t kStep = std::size_t{128} << 10, kAhead = std::size_t{256} << 10;
        constexpr std::uintptr_t kPage = 4096;
        const std::size_t bytes = capacity_ * sizeof(T);
        static bool supported = true;
        const std::size_t populated = populated_;
        populated_ = capacity_;
        if (!supported || bytes < kLarge) return;
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(data_);
        const std::uintptr_t end = (base + bytes) & ~(kPage - 1);
        auto upTo = [base, end](std::size_t offset) {
            const std::uintptr_t at = base + offset;
            return (at < end ? at : end) & ~(kPage - 1);
        };
        auto valuesBelow = [base](std::uintptr_t at) { return (at - base) / sizeof(T); };
        const std::uintptr_t from = upTo(populated * sizeof(T));
        const std::uintptr_t wanted = base + needed * sizeof(T);
        const std::uintptr_t ahead = upTo(needed * sizeof(T) + kAhead);
        warming_ = true;
        const std::uintptr_t known = WarmPagesAhead(base, from, ahead);
        if (known != 0 && known + kNear >= wanted) {
            const std::uintptr_t next = upTo(needed * sizeof(T) + kStep);
            const std::uintptr_t soon = upTo(needed * sizeof(T) + kPage);
            populated_ = valuesBelow(known > soon ? (known < next ? known : next) : soon);
            return;
        }
        const std::uintptr_t near = upTo(needed * sizeof(T) + kNear);
        const std::uintptr_t start = known > from ? known : from;
        if (near <= start) return;
        if (madvise(reinterpret_cast<void*>(start), near - start, MADV_POPULATE_WRITE) != 0) {
            supported = false;
            return;
        }
        populated_ = valuesBelow(near);
        if (known != 0) WarmPagesAhead(base, near, ahead);
    }

    // Cells are mostly a few bytes long, descriptions a few dozen: copied inline with
    // overlapping moves of a fixed size instead of a call for each.
    template <std::size_t W>
    [[gnu::always_inline]] static void CopyPair(unsigned char* d, const unsigned char* s,
                                                std::size_t bytes) {
        unsigned char head[W], tail[W];
        std::memcpy(head, s, W);
        std::memcpy(tail, s + bytes - W, W);
        std::memcpy(d, head, W);
        std::memcpy(d + bytes - W, tail, W);
    }
    [[gnu::always_inline]] static void CopyFew(void* to, const void* from, std::size_t bytes) {
        auto* d = static_cast<unsigned char*>(to);
        const auto* s = static_cast<const unsigned char*>(from);
        if (bytes > 128)
            std::memcpy(d, s, bytes);
        else if (bytes > 64) {
            CopyPair<32>(d, s, 64);
            CopyPair<32>(d + bytes - 64, s + bytes - 64, 64);
        } else if (bytes >= 32)
            CopyPair<32>(d, s, bytes);
        else if (bytes >= 16)
            CopyPair<16>(d, s, bytes);
        else if (bytes >= 8)
            CopyPair<8>(d, s, bytes);
        else if (bytes >= 4)
            CopyPair<4>(d, s, bytes);
        else if (bytes >= 2)
            CopyPair<2>(d, s, bytes);
        else if (bytes == 1)
            *d = *s;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t populated_ = 0;  // appends up to here need no call
    bool warming_ = false;       // the page warmer may hold a request for this allocation
};

}  // namespace tk::detail
