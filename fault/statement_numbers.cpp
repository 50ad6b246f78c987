// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/statement_numbers.h"

#include <filesystem>
#include <sstream>
#include <utility>

// Turns a source place, given as path and line, into one number counted across all files of a
// table. The constructor parses the layout text into that table. A place then passes through
// OwnRelativePath, which brings its path to the table's spelling, and StatementNumber, which adds
// the line to the file's first number. Both scan the table linearly; an empty string or 0 means no
// match.
StatementLayout::StatementLayout(std::string_view text, std::string root) : root_(std::move(root)) {
    std::istringstream lines{std::string(text)};
    std::string line;
    std::vector<std::pair<uint32_t, uint32_t>> numbers;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        uint32_t first = 0, count = 0;
        std::string path;
        if (!(fields >> first >> count >> path)) continue;
        numbers.emplace_back(first, count);
        paths_.push_back(std::move(path));
    }
    // The pointers are taken only once paths_ has stopped growing: a reallocation moves the
    // strings, and a short string keeps its characters inside itself.
    for (size_t i = 0; i < paths_.size(); ++i)
        files_.push_back({paths_[i].c_str(), numbers[i].first, numbers[i].second});
    // Points into root_ and files_, so the table lives no longer than this object.
    table_ = {root_.c_str(), files_.data(), static_cast<uint32_t>(files_.size())};
}

uint32_t StatementNumber(const StatementFileTable& table, std::string_view relativePath,
                         uint32_t line) {
    for (uint32_t i = 0; i < table.count; ++i) {
        const StatementFile& file = table.files[i];
        if (relativePath == file.path)
            return line >= 1 && line <= file.lines ? file.first + line - 1 : 0;
    }
    return 0;
}

std::string OwnRelativePath(const StatementFileTable& table, std::string_view path,
                            std::string_view baseFolder) {
    namespace fs = std::filesystem;
    fs::path full(path);
    if (full.is_relative()) full = fs::path(baseFolder) / full;
    full = full.lexically_normal();
    // A build that maps its folders away (-ffile-prefix-map) leaves paths relative to the root.
    const fs::path relative =
        full.is_absolute() ? full.lexically_relative(fs::path(table.root)) : full;
    // A leading ".." means the path lies outside the root.
    if (relative.empty() || *relative.begin() == "..") return {};
    std::string text = relative.generic_string();
    for (uint32_t i = 0; i < table.count; ++i)
        if (text == table.files[i].path) return text;
    return {};
}

uint32_t StatementNumberOfPlace(const StatementFileTable& table, std::string_view path,
                                uint32_t line, std::string_view baseFolder) {
    if (path.empty() || line == 0) return 0;
    std::string own = OwnRelativePath(table, path, baseFolder);
    // -ffile-prefix-map=ROOT=. leaves folders relative to the root ("./app"), which the
    // reader of the line tables may have joined to the compiler's folder.
    std::string_view rest = path;
    // With baseFolder "/b", "/b/./app/x.cpp" becomes "./app/x.cpp", which the next step tries
    // against the root.
    if (!baseFolder.empty() && rest.starts_with(baseFolder) &&
        rest.substr(baseFolder.size()).starts_with("/./"))
        rest.remove_prefix(baseFolder.size() + 1);
    if (own.empty() && rest.starts_with("./")) own = OwnRelativePath(table, rest, "");
    if (own.empty()) return 0;
    for (const std::string_view trap : kTrapFiles)
        if (own == trap) return 0;
    return StatementNumber(table, own, line);
}
