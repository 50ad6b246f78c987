// A growable array of trivially copyable values on malloc/realloc. Large blocks are grown by
// glibc through mremap, so growing never copies them and never holds two copies at once.
// Growing reports failure instead of throwing; the buffer is then unchanged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <sys/mman.h>

namespace tk::detail {

template <class T>
class GrowBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    GrowBuffer() = default;
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;
    GrowBuffer(GrowBuffer&& other) noexcept
        : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    GrowBuffer& operator=(GrowBuffer&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = other.data_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.data_ = nullptr;
            other.size_ = other.capacity_ = 0;
        }
        return *this;
    }
    ~GrowBuffer() { std::free(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    bool Reserve(std::size_t count) {
        if (count <= capacity_) return true;
        if (count > SIZE_MAX / sizeof(T)) return false;
        T* grown = static_cast<T*>(std::realloc(data_, count * sizeof(T)));
        if (grown == nullptr) return false;
        data_ = grown;
        capacity_ = count;
        AdviseHugePages();
        return true;
    }
    // Room for `extra` more values, growing by half again so appends stay amortised.
    bool MakeRoom(std::size_t extra) {
        if (capacity_ - size_ >= extra) return true;
        if (extra > SIZE_MAX / sizeof(T) - size_) return false;
        const std::size_t wanted = size_ + extra;
        const std::size_t grown = capacity_ + capacity_ / 2 + 64;
        return Reserve(wanted > grown ? wanted : grown) || Reserve(wanted);
    }
    // Only after MakeRoom succeeded for these values.
    void AppendUnchecked(const T* values, std::size_t count) {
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
    void Fill(T value) {
        for (std::size_t i = 0; i < size_; ++i)
            data_[i] = value;
    }

  private:
    // Cells are mostly a few bytes long: copied inline with two overlapping moves of a fixed
    // size instead of a call for each.
    static void CopyFew(void* to, const void* from, std::size_t bytes) {
        auto* d = static_cast<unsigned char*>(to);
        const auto* s = static_cast<const unsigned char*>(from);
        auto pair = [&](auto width) {
            constexpr std::size_t w = decltype(width)::value;
            unsigned char head[w], tail[w];
            std::memcpy(head, s, w);
            std::memcpy(tail, s + bytes - w, w);
            std::memcpy(d, head, w);
            std::memcpy(d + bytes - w, tail, w);
        };
        if (bytes > 32)
            std::memcpy(d, s, bytes);
        else if (bytes >= 16)
            pair(std::integral_constant<std::size_t, 16>{});
        else if (bytes >= 8)
            pair(std::integral_constant<std::size_t, 8>{});
        else if (bytes >= 4)
            pair(std::integral_constant<std::size_t, 4>{});
        else if (bytes >= 2)
            pair(std::integral_constant<std::size_t, 2>{});
        else if (bytes == 1)
            *d = *s;
    }

    // Big buffers are filled front to back at once: large pages save most of the page faults.
    void AdviseHugePages() {
#ifdef MADV_HUGEPAGE
        constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
        const std::size_t bytes = capacity_ * sizeof(T);
        if (bytes < 4 * kHuge) return;
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data_);
        const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tk::detail
