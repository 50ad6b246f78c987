// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/launch_rules.h"

#include <cstdint>

namespace launcher {

// Does plain string work on paths, without asking the file system or normalising anything.
// WorkFolderName therefore hashes two spellings of one path as different inputs.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AbsoluteAgainst(const std::string& path, const std::string& working) {
    if (!path.empty() && path.front() == '/') return path;
    // An empty `working` leaves the path relative.
    if (working.empty() || working.back() == '/') return working + path;
    return working + '/' + path;
}

std::string WorkFolderName(const std::string& catalogue, const std::string& programFolder) {
    // FNV-1a over both paths, with a byte between them that no path holds.
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const std::string& text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    add(catalogue);
    // Without the separator, "ab" with "c" and "a" with "bc" would hash alike.
    add(std::string(1, '\0'));
    add(programFolder);
    static const char kDigits[] = "0123456789abcdef";
    std::string name = "katalog-";
    // Starts at the highest four bits and keeps leading zeros, so a name always has 8 + 16 = 24
    // characters.
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kDigits[(hash >> shift) & 0xf];
    return name;
}

}  // namespace launcher
