// SPDX-License-Identifier: GPL-3.0-or-later
// Statement numbers: a line of one of the program's own files, counted across all of them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "fault/statement_files.h"

// 0 when the file is not one of the table's or the line lies outside it.
uint32_t StatementNumber(const StatementFileTable& table, std::string_view relativePath,
                         uint32_t line);

// The path relative to the table's root when `path` (absolute, or relative to `baseFolder`)
// names one of its files; empty otherwise.
std::string OwnRelativePath(const StatementFileTable& table, std::string_view path,
                            std::string_view baseFolder);

// The number of a line as the line tables name it (`path` absolute, or relative to
// `baseFolder`, the compiler's folder; a path below that folder may also be one relative to
// the source root, as a build that maps the root to "." writes it). The trap only passes a fault
// on (its terminate handler, its wrapper of thread creation), so its lines have none: the
// statement is the one below it.
inline constexpr std::string_view kTrapFiles[] = {"fault/fault_trap.cpp",
                                                  "fault/thread_stacks.cpp"};
uint32_t StatementNumberOfPlace(const StatementFileTable& table, std::string_view path,
                                uint32_t line, std::string_view baseFolder);
