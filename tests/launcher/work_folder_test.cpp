// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary tree: an empty base folder for the owner alone, a small
// program installation, and a catalogue outside both. Make() hands these members to
// MakeWorkFolder, so a test changes the tree or catalogue_ first and calls Make() afterwards.
class WorkFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/launcher-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        base_ = root_ / "base";
        program_ = root_ / "program";
        fs::create_directories(base_);
        // Set explicitly because the mode of a new folder depends on the umask, and a base that
        // others may enter is refused.
        fs::permissions(base_, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(program_ / "Einstellungen");
        fs::create_directories(program_ / "Symbole");
        fs::create_directories(program_ / "Bilder");
        std::ofstream(program_ / "Einstellungen" / "Abkürzungen.ini") << "SYS\r\nsystem\r\n";
        std::ofstream(program_ / "Einstellungen" / "Weiteres.txt") << "x";
        std::ofstream(program_ / "Tarvisto.ico") << "ico";
        // The target is relative and nothing exists there. The work folder must link to this link
        // itself; its text copied to base/k would resolve against another folder.
        fs::create_symlink("../libexec/Tarvisto", program_ / "Tarvisto");
        catalogue_ = (root_ / "eigen.ini").string();
        std::ofstream(catalogue_) << "EIG\r\neigen\r\n";
    }
    // remove_all deletes symbolic links without following them, so what they point to outside the
    // tree stays.
    void TearDown() override { fs::remove_all(root_); }

    // The default name makes repeated calls within a test meet the same folder, base_/k.
    launcher::WorkFolder Make(const std::string& name = "k") {
        return launcher::MakeWorkFolder(base_.string(), name, program_.string(), catalogue_);
    }

    fs::path root_, base_, program_;
    std::string catalogue_;
};

// symlink_status does not follow a link, so a link in a folder's place would not pass with the
// permissions of its target.
fs::perms Access(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

TEST_F(WorkFolderTest, HoldsTheCatalogueAndLinksToEverythingElse) {
    const launcher::WorkFolder made = Make();
    ASSERT_EQ(made.error, "");
    const fs::path folder = made.path;
    EXPECT_EQ(folder, base_ / "k");
    EXPECT_EQ(Access(folder), fs::perms::owner_all);
    EXPECT_EQ(Access(folder / "Einstellungen"), fs::perms::owner_all);
    // The program has a file of this name too; the user's catalogue takes its place, while the
    // neighbouring Weiteres.txt still links to the program's copy.
    EXPECT_EQ(fs::read_symlink(folder / "Einstellungen" / "Abkürzungen.ini"), catalogue_);
    EXPECT_EQ(fs::read_symlink(folder / "Einstellungen" / "Weiteres.txt"),
              program_ / "Einstellungen" / "Weiteres.txt");
    for (const char* name : {"Symbole", "Bilder", "Tarvisto.ico", "Tarvisto"})
        EXPECT_EQ(fs::read_symlink(folder / name), program_ / name) << name;
    // is_directory follows the link, so this also shows that the target can be reached.
    EXPECT_TRUE(fs::is_directory(folder / "Symbole"));
    std::ifstream read(folder / "Einstellungen" / "Abkürzungen.ini");
    std::string first;
    std::getline(read, first);
    // getline removes only the line feed, so the carriage return of the CRLF ending remains. "EIG"
    // instead of "SYS" proves that the user's catalogue is the one being read.
    EXPECT_EQ(first, "EIG\r");
}

TEST_F(WorkFolderTest, ASecondStartTakesTheFolderAsItIsAndRepairsAWrongLink) {
    ASSERT_EQ(Make().error, "");
    const fs::path link = base_ / "k" / "Einstellungen" / "Abkürzungen.ini";
    // Two kinds of damage before the second start: a link with the wrong target, and one that is
    // gone altogether.
    fs::remove(link);
    fs::create_symlink("/elsewhere", link);
    fs::remove(base_ / "k" / "Bilder");
    ASSERT_EQ(Make().error, "");
    EXPECT_EQ(fs::read_symlink(link), catalogue_);
    EXPECT_EQ(fs::read_symlink(base_ / "k" / "Bilder"), program_ / "Bilder");
    // No leftovers of the replacement.
    for (const auto& entry : fs::directory_iterator(base_ / "k" / "Einstellungen"))
        EXPECT_NE(entry.path().filename().string().rfind(".neu-", 0), 0u) << entry.path();
}

TEST_F(WorkFolderTest, ACatalogueThatIsNotThereIsStillLinked) {
    // Only the path changes and no file is created, so the link dangles; read_symlink still reads
    // it, where exists() would report false.
    catalogue_ = (root_ / "fehlt.ini").string();
    const launcher::WorkFolder made = Make();
    ASSERT_EQ(made.error, "");
    EXPECT_EQ(fs::read_symlink(fs::path(made.path) / "Einstellungen" / "Abkürzungen.ini"),
              catalogue_);
}

// Each case plants something under base_ before the first start. Make() must then return an error
// and no path, and must not have written anything through a planted link.
TEST_F(WorkFolderTest, RefusesWhatAnotherCouldHavePlaced) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& base, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"a link in the folder's place",
         [](const fs::path& base, const fs::path& elsewhere) {
             fs::create_directories(elsewhere);
             // The target has the right permissions, so only the link itself can be the reason for
             // the refusal.
             fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
             fs::create_symlink(elsewhere, base / "k");
         }},
        {"a folder others may enter",
         [](const fs::path& base, const fs::path&) {
             fs::create_directories(base / "k");
             fs::permissions(base / "k",
                             fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                             fs::perm_options::replace);
         }},
        {"a file in the folder's place",
         [](const fs::path& base, const fs::path&) { std::ofstream(base / "k") << "x"; }},
        {"a link in the settings folder's place",
         [](const fs::path& base, const fs::path& elsewhere) {
             fs::create_directories(elsewhere);
             fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
             fs::create_directories(base / "k");
             // The outer folder is acceptable here, so the refusal has to come from the link one
             // level down.
             fs::permissions(base / "k", fs::perms::owner_all, fs::perm_options::replace);
             fs::create_symlink(elsewhere, base / "k" / "Einstellungen");
         }},
    };
    for (const Case& c : cases) {
        // Removing a planted link leaves its target alone, so the target folder is removed
        // separately.
        fs::remove_all(base_ / "k");
        fs::remove_all(root_ / "elsewhere");
        c.plant(base_, root_ / "elsewhere");
        const launcher::WorkFolder made = Make();
        EXPECT_EQ(made.path, "") << c.what;
        EXPECT_NE(made.error, "") << c.what;
        EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "Einstellungen")) << c.what;
        // catalogue_ exists in this test, so exists() would see a link to it that had been created
        // through the planted settings folder.
        EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "Abkürzungen.ini")) << c.what;
    }
}

TEST_F(WorkFolderTest, RefusesABaseOthersMayEnter) {
    // Mode 0701: others cannot list the folder, but the execute bit alone lets them reach names
    // inside it.
    fs::permissions(base_, fs::perms::owner_all | fs::perms::others_exec,
                    fs::perm_options::replace);
    const launcher::WorkFolder made = Make();
    EXPECT_EQ(made.path, "");
    EXPECT_FALSE(fs::exists(base_ / "k"));
}

TEST_F(WorkFolderTest, StartsAtTheSameMomentAllGetTheFolder) {
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit ends the child without running TearDown or the test framework's own exit work, so
        // no child removes the tree the others are using. The exit status is its only report to
        // the parent.
        if (child == 0) _exit(Make().error.empty() ? 0 : 1);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit status is meaningful only if the child ended normally, hence the order of the
        // two checks.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(fs::read_symlink(base_ / "k" / "Einstellungen" / "Abkürzungen.ini"), catalogue_);
}

}  // namespace
