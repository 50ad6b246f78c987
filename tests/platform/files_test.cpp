// SPDX-License-Identifier: GPL-3.0-or-later
#include "tk/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <ostream>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files/native_path.h"

namespace {

namespace fs = std::filesystem;

// Checks reading files by id and asking for sizes by path, against real files, folders, links and
// FIFOs. The fixture gives a test its own folder below the system's temporary one; Write puts a
// file there and returns the path that the tk calls take. FileOpen ties a path to an id, and
// FileRead and FileLength then work on that id until it is closed or opened again. TearDown closes
// the open files before it deletes the folder.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time out of each other's
        // folders. In a parameterised test the name has a slash, as in
        // AnythingButARegularFile/Missing, so the folder lies one level deeper and
        // create_directories has to make both levels.
        dir_ = fs::temp_directory_path() /
               ("tk_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left files here, and a leftover FIFO or
        // link would make its creation fail.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        tk::CloseAllFiles();
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Binary mode keeps line ends as they are given.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    fs::path dir_;
};

TEST(NativePath, BackslashesBecomeSlashesAndBytesStay) {
    // C3 BC is ü in UTF-8. Only the backslash changes, and the bytes above 127 pass through
    // unaltered.
    EXPECT_EQ(tk::files::NativePath("Einstellungen\\Abk\xC3\xBCrzungen.ini"),
              "Einstellungen/Abk\xC3\xBCrzungen.ini");
    EXPECT_EQ(tk::files::NativePath("a\\b\\c"), "a/b/c");
    EXPECT_EQ(tk::files::NativePath("plain"), "plain");
}

// Every kind of path that is not a regular file is refused, and quickly: a FIFO without a
// writer would hold up a blocking open for ever.
struct Unopenable {
    const char* name;
    // Creates the object in the test's folder and returns its path. It is a function because the
    // table is built when the tests are registered, long before SetUp has made the folder.
    std::function<std::string(const FilesTest&, const fs::path&)> make;
};

// Names the case in test listings.
void PrintTo(const Unopenable& c, std::ostream* os) {
    *os << c.name;
}

class FileOpenRefuses : public FilesTest, public ::testing::WithParamInterface<Unopenable> {};

TEST_P(FileOpenRefuses, AnythingButARegularFile) {
    const std::string path = GetParam().make(*this, dir_);
    EXPECT_FALSE(tk::FileOpen(1, path));
    char buffer[16];
    // A refused open must leave the id without a file, so reading from it yields nothing.
    EXPECT_EQ(tk::FileRead(1, buffer, sizeof buffer), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileOpenRefuses,
    ::testing::Values(Unopenable{"Missing", [](const FilesTest&,
                                               const fs::path& d) { return (d / "no").string(); }},
                      Unopenable{"Folder",
                                 [](const FilesTest&, const fs::path& d) {
                                     // On POSIX systems a folder can be opened for reading, so a
                                     // successful open alone does not show that the path is a
                                     // file.
                                     fs::create_directory(d / "sub");
                                     return (d / "sub").string();
                                 }},
                      Unopenable{"Fifo",
                                 [](const FilesTest&, const fs::path& d) {
                                     const auto p = (d / "fifo").string();
                                     // EXPECT is used because ASSERT returns without a value,
                                     // which does not compile in a function that returns a string.
                                     EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
                                     return p;
                                 }},
                      Unopenable{"LinkToDevZero",
                                 [](const FilesTest&, const fs::path& d) {
                                     // The target never ends, so a reader that went on to the end
                                     // of the file would not finish. What counts is the kind of
                                     // the target, not that of the link.
                                     fs::create_symlink("/dev/zero", d / "zero");
                                     return (d / "zero").string();
                                 }},
                      Unopenable{"LinkToFifo",
                                 [](const FilesTest&, const fs::path& d) {
                                     const auto p = (d / "fifo").string();
                                     EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
                                     fs::create_symlink(p, d / "link");
                                     return (d / "link").string();
                                 }},
                      Unopenable{"DevNull",
                                 [](const FilesTest&, const fs::path&) {
                                     return std::string("/dev/null");
                                 }},
                      Unopenable{"DanglingLink",
                                 [](const FilesTest&, const fs::path& d) {
                                     // The target is never created, so the link exists while the
                                     // file it names does not.
                                     fs::create_symlink(d / "gone", d / "dangling");
                                     return (d / "dangling").string();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, UnreadableFileDoesNotOpen) {
    // Root may read a file without any permission bits, so the refusal cannot be observed there.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    const std::string path = Write("secret", "x");
    fs::permissions(path, fs::perms::none);
    EXPECT_FALSE(tk::FileOpen(1, path));
}

TEST_F(FilesTest, EmptyFileOpensAndReadsNothing) {
    const std::string path = Write("empty", "");
    ASSERT_TRUE(tk::FileOpen(1, path));
    char buffer[16];
    EXPECT_EQ(tk::FileRead(1, buffer, sizeof buffer), 0u);
    // An open empty file has length 0, which sets it apart from an id without a file, whose length
    // is -1.
    EXPECT_EQ(tk::FileLength(1), 0);
}

TEST_F(FilesTest, LinkToRegularFileOpens) {
    const std::string path = Write("real", "abc");
    fs::create_symlink(path, dir_ / "link");
    ASSERT_TRUE(tk::FileOpen(1, Path("link")));
    char buffer[8];
    EXPECT_EQ(tk::FileRead(1, buffer, sizeof buffer), 3u);
}

TEST_F(FilesTest, ReadsLargeBlocksToTheEnd) {
    std::string content(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, and a block of 1048576 bytes is no multiple of that. A
    // block that is lost, doubled or out of place therefore breaks the comparison.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 131 % 251);
    const std::string path = Write("big", content);
    ASSERT_TRUE(tk::FileOpen(1, path));
    EXPECT_EQ(tk::FileLength(1), int64_t(content.size()));

    std::string read;
    std::string block(1 << 20, '\0');
    int calls = 0;
    while (std::size_t got = tk::FileRead(1, block.data(), block.size())) {
        read.append(block.data(), got);
        ++calls;
    }
    EXPECT_EQ(read, content);
    // The content is three blocks and 17 bytes, so four calls are enough when they fill the
    // buffer. The limit of 8 leaves room for some short reads but not for many small pieces.
    EXPECT_LE(calls, 8);
    EXPECT_EQ(tk::FileRead(1, block.data(), block.size()), 0u);
}

TEST_F(FilesTest, BackslashPathOpensTheFileInTheFolder) {
    fs::create_directory(dir_ / "Einstellungen");
    Write("Einstellungen/Abk\xC3\xBCrzungen.ini", "ABC\r\nx\r\n");
    const std::string path = dir_.string() + "\\Einstellungen\\Abk\xC3\xBCrzungen.ini";
    ASSERT_TRUE(tk::FileOpen(1, path));
    // The length counts bytes with both characters of a line end: 3 + 2 + 1 + 2 = 8.
    EXPECT_EQ(tk::FileLength(1), 8);
}

TEST_F(FilesTest, IdsAreIndependentAndCloseEndsReading) {
    ASSERT_TRUE(tk::FileOpen(1, Write("a", "aaaa")));
    ASSERT_TRUE(tk::FileOpen(2, Write("b", "bb")));
    char buffer[8];
    // File 2 is read first, and file 1 still delivers all four of its bytes afterwards, so the ids
    // share no read position.
    EXPECT_EQ(tk::FileRead(2, buffer, sizeof buffer), 2u);
    EXPECT_EQ(tk::FileRead(1, buffer, sizeof buffer), 4u);
    tk::FileClose(1);
    EXPECT_EQ(tk::FileRead(1, buffer, sizeof buffer), 0u);
    EXPECT_EQ(tk::FileLength(1), -1);
    // Opening an id again replaces the file it had.
    ASSERT_TRUE(tk::FileOpen(2, Path("a")));
    EXPECT_EQ(tk::FileRead(2, buffer, sizeof buffer), 4u);
}

TEST_F(FilesTest, FileSizeCases) {
    Write("five", "12345");
    Write("empty", "");
    fs::create_directory(dir_ / "folder");
    const ::mode_t mode = 0600;
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), mode), 0);

    EXPECT_EQ(tk::FileSize(Path("five")), 5);
    EXPECT_EQ(tk::FileSize(Path("empty")), 0);
    EXPECT_EQ(tk::FileSize(Path("missing")), -1);
    // A folder gives -2 and a missing path -1, so callers can tell them apart. The FIFO below
    // gives 0 like an empty file, so a size of 0 does not mean that FileOpen would accept the
    // path.
    EXPECT_EQ(tk::FileSize(Path("folder")), -2);
    EXPECT_EQ(tk::FileSize(Path("fifo")), 0);
    EXPECT_EQ(tk::FileSize(dir_.string() + "\\five"), 5);
}

TEST_F(FilesTest, FileSizeBeyondInt32Clamps) {
    const std::string path = Write("huge", "");
    std::error_code error;
    // Widening before the addition avoids overflow in 32 bits. The file is 2147487743 bytes long
    // but sparse, so it takes hardly any disk space. Both size calls must then stop at 2147483647
    // and not wrap to a negative number, which would look like an error.
    fs::resize_file(path, uint64_t(INT32_MAX) + 4096, error);
    if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
    EXPECT_EQ(tk::FileSize(path), INT32_MAX);
    ASSERT_TRUE(tk::FileOpen(1, path));
    EXPECT_EQ(tk::FileLength(1), INT32_MAX);
}

}  // namespace
