// Zip archives written and read back, chunked reads, and the failures a caller must see.
#include "platform/zip/zip_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Runs the zip writer and reader against real files in a folder that is emptied before and removed
// after each test. One test writes two entries, closes the archive and reads them back whole and
// in pieces; the other provokes failures on opening and closing. The process id in the folder name
// keeps test processes running side by side apart.
class ZipArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orva-zip-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(ZipArchiveTest, WrittenEntriesReadBackInOrderWithTheirContent) {
  const std::string big(200000, 'x');
  const std::string small = "<parkpositions/>";
  const fs::path path = folder_ / "a.zip";
  {
    ZipWriter writer(path);
    ASSERT_TRUE(writer.isOpen()) << writer.openError();
    ASSERT_TRUE(writer.addData("EHAM.xml", small));
    ASSERT_TRUE(writer.addData("Zürich.xml", big));
    // The close must come before the reader opens the path, since a failure to write the archive
    // can surface as late as here.
    ASSERT_TRUE(writer.close());
  }
  ZipReader reader(path);
  ASSERT_TRUE(reader.isOpen()) << reader.openError();
  const auto entries = reader.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "EHAM.xml");
  EXPECT_EQ(entries[1].name, "Zürich.xml");
  EXPECT_EQ(entries[1].size, big.size());
  EXPECT_EQ(reader.readAsText(entries[0]), small);

  std::string copied;
  size_t pieces = 0;
  EXPECT_EQ(reader.readInChunks(entries[1], 65536,
                                [&](const char* data, size_t size) {
                                  EXPECT_LE(size, 65536u);
                                  copied.append(data, size);
                                  ++pieces;
                                  return true;
                                }),
            zipReadOk);
  EXPECT_EQ(copied, big);
  // Three pieces of at most 65536 bytes hold 196608, so 200000 bytes need at least four. More are
  // allowed, because the reader may hand out smaller ones.
  EXPECT_GE(pieces, 4u);
  // A sink that returns false ends the read with a result of its own, so a caller can tell its own
  // stop from a completed read.
  EXPECT_EQ(reader.readInChunks(entries[1], 1000, [](const char*, size_t) { return false; }), zipSinkRefused);
}

TEST_F(ZipArchiveTest, FailuresAreReportedNotTakenForSuccess) {
  {
    // The temporary stream is destroyed at the end of this statement, which puts the text on disk
    // before the reader opens the file.
    std::ofstream(folder_ / "not.zip") << "this is no zip archive";
    ZipReader reader(folder_ / "not.zip");
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.openError().empty());
    EXPECT_TRUE(reader.entries().empty());
  }
  {
    ZipReader reader(folder_ / "missing.zip");
    EXPECT_FALSE(reader.isOpen());
  }
  {
    // The folder goes before the archive is written: the close must fail and leave no file.
    const fs::path gone = folder_ / "gone";
    fs::create_directories(gone);
    const std::string bytes = "data";
    ZipWriter writer(gone / "t.zip");
    ASSERT_TRUE(writer.isOpen());
    ASSERT_TRUE(writer.addData("x.xml", bytes));
    fs::remove_all(gone);
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(fs::exists(gone / "t.zip"));
    // A writer whose close failed takes no further entries.
    EXPECT_FALSE(writer.addData("y.xml", bytes));
  }
}

}  // namespace
}  // namespace tlx
