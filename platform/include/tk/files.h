// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only files addressed by ids. Paths use a backslash between folder and name, relative to
// the working directory; texts are UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tk {

// Opens a regular file for reading, shared with other readers. Never blocks: folders, FIFOs,
// devices and links to them count as files that cannot be opened.
bool FileOpen(int id, std::string_view path);
// Reads up to `capacity` bytes; 0 at the end of the file and on a failing read. May be called
// on another thread than the one that opened the file, while no file is opened or closed.
std::size_t FileRead(int id, char* buffer, std::size_t capacity);
// The file's size in bytes; for files whose size does not fit, INT32_MAX.
int64_t FileLength(int id);
void FileClose(int id);
void CloseAllFiles();

// Size of the file at `path`: -1 when it does not exist, -2 when it is a folder.
int32_t FileSize(std::string_view path);

}  // namespace tk
