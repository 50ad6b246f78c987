// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/statement_numbers.h"

#include <filesystem>

uint32_t StatementNumber(const StatementFileTable& table, std::string_view relativePath,
                         uint32_t line) {
    uint32_t offset = 0;
    for (uint32_t i = 0; i < table.count; ++i) {
        const StatementFile& file = table.files[i];
        if (relativePath == file.path) return line >= 1 && line <= file.lines ? offset + line : 0;
        offset += file.lines;
    }
    return 0;
}

std::optional<SourcePlace> SourcePlaceOf(const StatementFileTable& table, uint32_t number) {
    uint32_t offset = 0;
    for (uint32_t i = 0; i < table.count; ++i) {
        const StatementFile& file = table.files[i];
        if (number > offset && number <= offset + file.lines)
            return SourcePlace{file.path, number - offset};
        offset += file.lines;
    }
    return std::nullopt;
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
    if (!baseFolder.empty() && rest.starts_with(baseFolder) &&
        rest.substr(baseFolder.size()).starts_with("/./"))
        rest.remove_prefix(baseFolder.size() + 1);
    if (own.empty() && rest.starts_with("./")) own = OwnRelativePath(table, rest, "");
    if (own.empty()) return 0;
    for (const std::string_view trap : kTrapFiles)
        if (own == trap) return 0;
    return StatementNumber(table, own, line);
}
