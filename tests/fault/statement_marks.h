// SPDX-License-Identifier: GPL-3.0-or-later
// The statement number of a line that a test marked with "// @" and a name, in the layout the
// build wrote for the test program (tools/statement-line --layout).
#pragma once
#include <cstdint>
#include <string_view>

// `sourceFile` is the marked file's __FILE__; 0 when no line carries the mark.
uint32_t MarkedStatement(const char* sourceFile, std::string_view name);
