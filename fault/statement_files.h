// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the program's own files that numbers its statements, as tools/statement-line
// writes it (that command holds the rule): each file with the number of its first line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct StatementFile {
    const char* path;  // relative to the source root, '/' between folders
    uint32_t first;    // the number of its line 1
    uint32_t lines;
};

struct StatementFileTable {
    const char* root;  // the source root the build saw
    const StatementFile* files;
    uint32_t count;
};

// A layout read from the text "FIRST LINES PATH" a line; lines that do not read so are skipped.
class StatementLayout {
  public:
    StatementLayout(std::string_view text, std::string root);
    StatementLayout(const StatementLayout&) = delete;
    StatementLayout& operator=(const StatementLayout&) = delete;
    const StatementFileTable& Table() const { return table_; }

  private:
    std::string root_;
    std::vector<std::string> paths_;
    std::vector<StatementFile> files_;
    StatementFileTable table_{};
};
