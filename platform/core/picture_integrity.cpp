// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picture_integrity.h"

#include <cstdint>

namespace tk::pictures {

namespace {

// Checks the sizes and offsets in a bitmap or icon header against the file's real length, without
// decoding a pixel. Both checks read little-endian numbers through U16 and U32, which do no bounds
// checking themselves, so each check first makes sure the file is long enough for the fields it
// reads. The data ranges are worked out in 64 bits, so that large 32-bit header values cannot wrap
// round and pass.
uint32_t U16(std::string_view b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

uint32_t U32(std::string_view b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kCoreHeader = 12;  // OS/2 1.x
constexpr std::size_t kInfoHeader = 40;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

}  // namespace

bool BitmapComplete(std::string_view file) {
    if (file.size() < kFileHeader + 4) return false;
    const uint64_t pixelsAt = U32(file, 10);
    const uint32_t headerSize = U32(file, kFileHeader);
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = kUncompressed, imageSize = 0;
    if (headerSize == kCoreHeader) {
        if (file.size() < kFileHeader + kCoreHeader) return false;
        width = U16(file, 18);
        height = U16(file, 20);
        bitCount = U16(file, 24);
    } else if (headerSize >= kInfoHeader) {
        if (file.size() < kFileHeader + kInfoHeader) return false;
        width = int32_t(U32(file, 18));
        height = int32_t(U32(file, 22));
        bitCount = U16(file, 28);
        compression = U32(file, 30);
        imageSize = U32(file, 34);
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || bitCount == 0 || bitCount > 32) return false;
    // A negative height marks rows stored top down; only their number matters here. In 64 bits
    // even the lowest 32-bit value can be negated.
    if (height < 0) height = -height;

    uint64_t needed;
    if (compression == kUncompressed || compression == kBitFields ||
        compression == kAlphaBitFields) {
        // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
        // 3 units, so 12 bytes.
        const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
        needed = stride * uint64_t(height);
    } else {
        // Run-length data ends where the header says, or at least one byte in.
        needed = imageSize ? imageSize : 1;
    }
    return pixelsAt >= kFileHeader + headerSize && pixelsAt + needed <= file.size();
}

bool IconComplete(std::string_view file) {
    constexpr std::size_t kDirectory = 6, kEntry = 16;
    if (file.size() < kDirectory || U16(file, 0) != 0 || U16(file, 2) != 1) return false;
    const std::size_t count = U16(file, 4);
    if (count == 0 || file.size() < kDirectory + count * kEntry) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kDirectory + i * kEntry;
        const uint64_t bytes = U32(file, entry + 8);
        const uint64_t offset = U32(file, entry + 12);
        // Picture data may not start inside the directory: with two entries it begins at 6 + 2 *
        // 16 = 38 at the earliest.
        if (bytes == 0 || offset < kDirectory + count * kEntry || offset + bytes > file.size())
            return false;
    }
    return true;
}

}  // namespace tk::pictures
