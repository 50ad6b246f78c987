// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/regular_file.h"

#include <cstdint>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tk::files {

#ifdef _WIN32

namespace {

// Opens, measures and reads regular files, with one set of functions for Windows and one for POSIX
// behind the same declarations. A handle is an integer that carries a HANDLE or a file descriptor,
// and whoever opens one has to close it. Windows paths are first converted from UTF-8 to UTF-16.
// The whole-file reader at the end uses only the common functions and so serves both platforms.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

}  // namespace

Handle OpenRegularFile(const std::string& path) {
    // Sharing reads only: a file another program holds open for writing does not open.
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kNoHandle;
    BY_HANDLE_FILE_INFORMATION info;
    // The handle is already open at this point, so a refusal has to close it.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(h);
        return kNoHandle;
    }
    return reinterpret_cast<Handle>(h);
}

std::size_t ReadBlock(Handle handle, char* buffer, std::size_t capacity) {
    if (handle == kNoHandle || capacity == 0) return 0;
    // ReadFile counts in 32 bits, so one call asks for at most 1 GiB; a larger buffer takes
    // further calls.
    const DWORD want = capacity > 0x40000000u ? 0x40000000u : DWORD(capacity);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), buffer, want, &got, nullptr)) return 0;
    return got;
}

int64_t HandleSize(Handle handle) {
    LARGE_INTEGER size;
    if (handle == kNoHandle || !GetFileSizeEx(reinterpret_cast<HANDLE>(handle), &size)) return -1;
    return size.QuadPart;
}

void CloseHandle(Handle handle) {
    if (handle != kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

int32_t PathSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
    // Joins the two 32-bit halves before clamping: high 1 and low 0 make 4294967296, returned as
    // 2147483647.
    const uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(size);
}

#else

Handle OpenRegularFile(const std::string& path) {
    // O_NONBLOCK so that a FIFO without a writer cannot hold up the open; it is refused below.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoHandle;
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer holds for this very file even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNoHandle;
    }
    // Non-blocking mode was wanted for the open alone; the other status flags are kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return kNoHandle;
    }
    return fd;
}

std::size_t ReadBlock(Handle handle, char* buffer, std::size_t capacity) {
    if (handle == kNoHandle || capacity == 0) return 0;
    constexpr std::size_t kMaxChunk = std::size_t(1) << 30;
    if (capacity > kMaxChunk) capacity = kMaxChunk;
    ssize_t got;
    do {
        // A signal that arrives before any byte was read gives EINTR, which is neither the end nor
        // an error, so the read is repeated.
        got = ::read(int(handle), buffer, capacity);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? std::size_t(got) : 0;
}

int64_t HandleSize(Handle handle) {
    struct stat st;
    if (handle == kNoHandle || ::fstat(int(handle), &st) != 0) return -1;
    return int64_t(st.st_size);
}

void CloseHandle(Handle handle) {
    if (handle != kNoHandle) ::close(int(handle));
}

int32_t PathSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) return -2;
    if (st.st_size < 0) return 0;
    return st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
}

#endif

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& out) {
    out.clear();
    const Handle handle = OpenRegularFile(path);
    if (handle == kNoHandle) return false;
    const int64_t size = HandleSize(handle);
    // The sign is tested before the cast, which would turn -1 into the largest uint64_t. A file of
    // exactly the limit is accepted.
    bool ok = size >= 0 && uint64_t(size) <= limit;
    if (ok) {
        // The size may change while reading; never read past the limit.
        out.resize(std::size_t(size));
        std::size_t filled = 0;
        while (filled < out.size()) {
            // One call may deliver less than asked, so each round continues behind the bytes
            // already there. The request never exceeds the room left, so a file that grows
            // meanwhile is cut at the size measured first.
            const std::size_t got = ReadBlock(handle, out.data() + filled, out.size() - filled);
            if (got == 0) break;
            filled += got;
        }
        // Drops the zero bytes of the unfilled rest: a file measured at 100 bytes that ends after
        // 60 leaves 60.
        out.resize(filled);
    }
    CloseHandle(handle);
    if (!ok) out.clear();
    return ok;
}

}  // namespace tk::files
