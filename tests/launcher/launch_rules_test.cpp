// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/launch_rules.h"

#include <gtest/gtest.h>

namespace {

using launcher::AbsoluteAgainst;
using launcher::FolderOf;
using launcher::WorkFolderName;

// A count of 1 means no words, as argc does with just the program name, so 2 is the lowest count
// that looks something up.
TEST(LaunchRules, WordsLookUpAndNoWordsOpenTheWindow) {
    EXPECT_FALSE(launcher::WantsLookUp(1));
    EXPECT_TRUE(launcher::WantsLookUp(2));
    EXPECT_TRUE(launcher::WantsLookUp(5));
}

// Cutting "/tarvisto" at its last slash would leave an empty string, so the root keeps its slash;
// a name without a slash gives the current folder.
TEST(LaunchRules, FolderOf) {
    EXPECT_EQ(FolderOf("/usr/bin/tarvisto"), "/usr/bin");
    EXPECT_EQ(FolderOf("/tarvisto"), "/");
    EXPECT_EQ(FolderOf("tarvisto"), ".");
}

TEST(LaunchRules, ANamedCatalogueIsTakenFromWhereTheUserStood) {
    EXPECT_EQ(AbsoluteAgainst("/etc/k.ini", "/home/a"), "/etc/k.ini");
    EXPECT_EQ(AbsoluteAgainst("k.ini", "/home/a"), "/home/a/k.ini");
    // The ".." stays in the result: base and name are joined as text, without resolving the path.
    EXPECT_EQ(AbsoluteAgainst("../k.ini", "/home/a"), "/home/a/../k.ini");
    // A base that already ends in a slash gets no second one.
    EXPECT_EQ(AbsoluteAgainst("k.ini", "/"), "/k.ini");
}

TEST(LaunchRules, OneFolderPerCatalogueAndInstallation) {
    const std::string a = WorkFolderName("/home/a/k.ini", "/usr/share/tarvisto");
    // The same pair must give the same name, or a later start would miss the folder of an earlier
    // one.
    EXPECT_EQ(a, WorkFolderName("/home/a/k.ini", "/usr/share/tarvisto"));
    EXPECT_NE(a, WorkFolderName("/home/a/l.ini", "/usr/share/tarvisto"));
    EXPECT_NE(a, WorkFolderName("/home/a/k.ini", "/opt/share/tarvisto"));
    // The boundary between the two paths counts.
    EXPECT_NE(WorkFolderName("/a/b", "/c"), WorkFolderName("/a", "/b/c"));
    // A plain file name: no separator, nothing a shell or a path would read otherwise.
    EXPECT_EQ(a.find('/'), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(a.rfind("katalog-", 0), 0u);
    EXPECT_EQ(a.size(), 8u + 16u);
}

}  // namespace
