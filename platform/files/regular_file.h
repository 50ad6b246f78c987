// SPDX-License-Identifier: GPL-3.0-or-later
// Reading regular files without ever blocking on a FIFO or device. Shared by the file service
// and the picture loader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tk::files {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Opens `path` (already native) read-only, shared with other readers. Anything but a regular
// file gives kNoHandle.
Handle OpenRegularFile(const std::string& path);
// Up to `capacity` bytes; 0 at the end and on a failing read.
std::size_t ReadBlock(Handle handle, char* buffer, std::size_t capacity);
// -1 when the size cannot be read.
int64_t HandleSize(Handle handle);
void CloseHandle(Handle handle);

// The whole file, when it is a regular file of at most `limit` bytes.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& out);

// -1 missing (or not accessible), -2 folder, else the size clamped to INT32_MAX.
int32_t PathSize(const std::string& path);

}  // namespace tk::files
