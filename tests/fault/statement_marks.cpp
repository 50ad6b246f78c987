// SPDX-License-Identifier: GPL-3.0-or-later
#include "statement_marks.h"

#include <fstream>
#include <sstream>
#include <string>

#include "fault/statement_numbers.h"

namespace {

// Turns a mark at the end of a test's source line into a statement number, by scanning the source
// and looking the line up in the layout file.
std::string LayoutText() {
    std::ifstream file(TARVISTO_STATEMENT_LAYOUT);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Read and parsed on the first call, then shared by later lookups.
const StatementLayout& Layout() {
    static const StatementLayout layout(LayoutText(), TARVISTO_SOURCE_ROOT);
    return layout;
}

}  // namespace

uint32_t MarkedStatement(const char* sourceFile, std::string_view name) {
    const std::string mark = std::string("// @") + std::string(name);
    std::ifstream source(sourceFile);
    std::string text;
    for (uint32_t line = 1; std::getline(source, text); ++line)
        if (text.ends_with(mark))
            return StatementNumber(Layout().Table(),
                                   OwnRelativePath(Layout().Table(), sourceFile, ""), line);
    return 0;
}
