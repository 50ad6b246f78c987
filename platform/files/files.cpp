// SPDX-License-Identifier: GPL-3.0-or-later
// tk/files.h: read-only files addressed by the program's ids.
#include "tk/files.h"

#include <cstdint>
#include <map>

#include "files/native_path.h"
#include "files/regular_file.h"

namespace tk {

namespace {

// Keeps a table from the program's ids to open file handles. Opening converts the path and enters
// the handle, closing removes it, and reads and length queries look it up in between. An id that
// is not open yields kNoHandle, which the lower layer answers with 0 bytes or a length of -1.
std::map<int, files::Handle>& OpenFiles() {
    static std::map<int, files::Handle> openFiles;
    return openFiles;
}

files::Handle HandleOf(int id) {
    const auto it = OpenFiles().find(id);
    return it == OpenFiles().end() ? files::kNoHandle : it->second;
}

}  // namespace

bool FileOpen(int id, std::string_view path) {
    // Closes the id's earlier file first, so after a failed open the id has no file at all.
    FileClose(id);
    const files::Handle handle = files::OpenRegularFile(files::NativePath(path));
    if (handle == files::kNoHandle) return false;
    OpenFiles()[id] = handle;
    return true;
}

std::size_t FileRead(int id, char* buffer, std::size_t capacity) {
    return files::ReadBlock(HandleOf(id), buffer, capacity);
}

int64_t FileLength(int id) {
    const int64_t size = files::HandleSize(HandleOf(id));
    // Larger sizes count as 2147483647; the -1 of a failure passes through.
    return size > INT32_MAX ? INT32_MAX : size;
}

void FileClose(int id) {
    const auto it = OpenFiles().find(id);
    if (it == OpenFiles().end()) return;
    files::CloseHandle(it->second);
    OpenFiles().erase(it);
}

void CloseAllFiles() {
    for (const auto& [id, handle] : OpenFiles())
        files::CloseHandle(handle);
    OpenFiles().clear();
}

int32_t FileSize(std::string_view path) {
    return files::PathSize(files::NativePath(path));
}

}  // namespace tk
