// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogue_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks how a catalogue file is opened, read into columns and stamped, using real files. Each
// test gets a new folder, which is removed with its contents afterwards. Write creates or replaces
// a file there and returns the path for OpenCatalogueFile or StampOfPath. A successful open yields
// a descriptor that ReadCatalogueColumns reads from and the test itself closes.
class CatalogueFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char name[] = "/tmp/tarvisto-lookup-test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string folder_;
};

TEST_F(CatalogueFileTest, WhatIsNotAPlainFileIsRefusedWithoutWaiting) {
    // Each refused open must leave this value alone; the check for -1 further down covers the
    // missing paths, the folder, the FIFO and the device together.
    int fd = -1;
    EXPECT_EQ(OpenCatalogueFile(folder_ + "/missing", fd), CatalogueOpen::Missing);
    EXPECT_EQ(OpenCatalogueFile(folder_ + "/missing/below", fd), CatalogueOpen::Missing);
    EXPECT_EQ(OpenCatalogueFile(folder_, fd), CatalogueOpen::NotAFile);
    const std::string fifo = folder_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // No writer ever comes: a blocking open would never return.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenCatalogueFile(fifo, fd), CatalogueOpen::NotAFile);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A device can be opened for reading without trouble, but it is not a regular file.
    EXPECT_EQ(OpenCatalogueFile("/dev/null", fd), CatalogueOpen::NotAFile);
    EXPECT_EQ(fd, -1);
    // Root may read a file whatever its mode bits say, so this case would not be refused there.
    if (geteuid() != 0) {
        const std::string locked = Write("locked", "CPU\n");
        chmod(locked.c_str(), 0);
        EXPECT_EQ(OpenCatalogueFile(locked, fd), CatalogueOpen::Unreadable);
    }
    const std::string plain = Write("plain", "CPU\r\nProzessor\r\n");
    ASSERT_EQ(OpenCatalogueFile(plain, fd), CatalogueOpen::Opened);
    // Reads block again once opened.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

TEST_F(CatalogueFileTest, ColumnsHoldEveryPairInFileOrder) {
    int fd = -1;
    // CR LF, LF and a lone CR each end one line here, which makes five lines. The fifth, "X", has
    // no partner and becomes an entry with an empty description.
    ASSERT_EQ(OpenCatalogueFile(Write("c", "CPU\r\nProzessor\nGPU\rGrafik\r\nX"), fd),
              CatalogueOpen::Opened);
    const CatalogueColumns columns = ReadCatalogueColumns(fd);
    close(fd);
    ASSERT_EQ(columns.Rows(), 3u);
    EXPECT_EQ(columns.Abbreviation(0), "CPU");
    EXPECT_EQ(columns.Description(0), "Prozessor");
    EXPECT_EQ(columns.Abbreviation(1), "GPU");
    EXPECT_EQ(columns.Description(1), "Grafik");
    EXPECT_EQ(columns.Abbreviation(2), "X");
    EXPECT_EQ(columns.Description(2), "");
    EXPECT_EQ(columns.Abbreviation(3), "");
}

TEST_F(CatalogueFileTest, AHugeLineIsReadWhole) {
    // 5,242,880 bytes without a line end. The entry after it shows that reading goes on at the
    // right place.
    const std::string huge(5 << 20, 'A');
    int fd = -1;
    ASSERT_EQ(OpenCatalogueFile(Write("huge", huge + "\nBeschreibung\nCPU\nProzessor"), fd),
              CatalogueOpen::Opened);
    const CatalogueColumns columns = ReadCatalogueColumns(fd);
    close(fd);
    ASSERT_EQ(columns.Rows(), 2u);
    EXPECT_EQ(columns.Abbreviation(0).size(), huge.size());
    EXPECT_EQ(columns.Abbreviation(1), "CPU");
}

TEST_F(CatalogueFileTest, StampsChangeWithTheFile) {
    const std::string path = Write("s", "CPU\nProzessor\n");
    FileStamp before, after;
    ASSERT_TRUE(StampOfPath(path, before));
    // The same path now holds 25 bytes instead of 14, so the two states differ even if both writes
    // fall into one clock tick.
    Write("s", "CPU\nProzessor\nGPU\nGrafik\n");
    ASSERT_TRUE(StampOfPath(path, after));
    EXPECT_FALSE(before == after);
    EXPECT_FALSE(StampOfPath(folder_ + "/missing", after));
}

}  // namespace
