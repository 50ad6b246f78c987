// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes on malloc/realloc: glibc grows large blocks with mremap, so a long line never exists
// twice while its buffer grows.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

class ByteBuffer {
  public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { std::free(data_); }

    std::string_view View() const { return {data_, size_}; }
    std::size_t Capacity() const { return capacity_; }
    void Clear() { size_ = 0; }
    void Swap(ByteBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    // Gives the memory back.
    void Release() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    // False, with the bytes unchanged, when memory runs out.
    bool Append(std::string_view bytes) {
        if (bytes.size() > capacity_ - size_) {
            std::size_t wanted = size_ + bytes.size();
            const std::size_t grown = capacity_ + capacity_ / 2 + 64;
            if (wanted < grown) wanted = grown;
            char* data = static_cast<char*>(std::realloc(data_, wanted));
            if (data == nullptr) return false;
            data_ = data;
            capacity_ = wanted;
        }
        if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        return true;
    }

    bool PushBack(char byte) {
        if (size_ == capacity_) return Append(std::string_view(&byte, 1));
        data_[size_++] = byte;
        return true;
    }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
