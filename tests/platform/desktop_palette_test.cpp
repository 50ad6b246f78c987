// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/desktop_palette.h"

namespace {

// Builds the argument vector main would get: pointers into args, taken by value so data() is
// writable and outlives the call, then a null pointer that argc leaves out. An empty list gives
// argc 0 with a null argv[0].
bool Chosen(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return tk::detail::LookChosenOnCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(LookChosenOnCommandLine, SeesTheStyleOptionsQtTakes) {
    EXPECT_TRUE(Chosen({"Tarvisto", "-style", "fusion"}));
    EXPECT_TRUE(Chosen({"Tarvisto", "-style=windows"}));
    EXPECT_TRUE(Chosen({"Tarvisto", "--style", "kvantum"}));
    EXPECT_TRUE(Chosen({"Tarvisto", "-stylesheet", "dark.qss"}));
    EXPECT_TRUE(Chosen({"Tarvisto", "-reverse", "--stylesheet=dark.qss"}));
}

TEST(LookChosenOnCommandLine, LeavesEverythingElse) {
    EXPECT_FALSE(Chosen({"Tarvisto"}));
    EXPECT_FALSE(Chosen({}));
    // The program's name and the values of other options are not options.
    EXPECT_FALSE(Chosen({"-style"}));
    EXPECT_FALSE(Chosen({"Tarvisto", "style"}));
    // Names must match whole: one letter more, or a third dash below, makes another option, while
    // one dash and two are equal.
    EXPECT_FALSE(Chosen({"Tarvisto", "-styles"}));
    EXPECT_FALSE(Chosen({"Tarvisto", "-platform", "xcb", "-reverse"}));
    EXPECT_FALSE(Chosen({"Tarvisto", "---style"}));
    EXPECT_FALSE(Chosen({"Tarvisto", "-", ""}));
}

}  // namespace
