// Deciphering of data files: round trips, every refused file, the key and plain-file removal.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>

#include "refdata/data_file.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// These two sizes describe the file layout: one header, then chunks that are each 17 bytes longer
// than their text. A full chunk of 4096 text bytes therefore takes 4113 bytes in the file.
constexpr size_t headerBytes = 24;
constexpr size_t chunkOverhead = 17;

std::string plainOfLength(size_t length) {
  std::string text(length, '\0');
  // The values start 7, 138, 13. As 131 is odd, each run of 256 bytes holds every byte value once,
  // including zero, so code that treats the text as a C string would cut it short.
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>((i * 131 + 7) % 256);
  return text;
}

// A valid key that differs from the built-in one, for files which the built-in key must not open.
DataFileKey otherKey() {
  DataFileKey key;
  key.fill(0x5a);
  return key;
}

std::string hexOf(const DataFileKey& key) {
  // Two digits for each of the 32 key bytes, plus the closing zero that sodium_bin2hex writes.
  char hex[2 * 32 + 1];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  return hex;
}

class DataFileTest : public ::testing::Test {
 protected:
  fs::path enciphered() const { return log_.folder() / "dbase.enc"; }
  fs::path plain() const { return log_.folder() / "dbase.xml"; }
  // Expects both forms to refuse the file with the error text, leaving no plain file.
  void expectRefused(std::string_view error) {
    // Runs the file form and the text form on the same input, as both must refuse it. Each logs
    // the error under its own name.
    EXPECT_FALSE(gf_streamDecrypt(enciphered(), plain()));
    // symlink_status looks at the path itself, so a dangling link left there would count as a
    // leftover too.
    EXPECT_FALSE(fs::exists(fs::symlink_status(plain())));
    EXPECT_FALSE(gf_streamDecryptToText(enciphered()).has_value());
    EXPECT_THAT(log_.lines(), Contains(fmt::format("gf_streamDecrypt exception: {}", error)));
    EXPECT_THAT(log_.lines(), Contains(fmt::format("gf_streamDecryptToText exception: {}", error)));
  }

  test::LogCapture log_;
};

TEST_F(DataFileTest, RoundTripOfEveryChunkLayout) {
  struct Case {
    size_t length;
    bool emptyFinalChunk;
    size_t expectedBytes;
  };
  // The lengths sit around the chunk borders. An empty text still needs one final chunk, 24 + 17 =
  // 41 bytes. 4096 bytes fit one chunk, 4137 bytes in all, while 4097 need a second, giving 4155.
  // A full last chunk may be final itself or be followed by an empty final one.
  const Case cases[] = {
      {0, false, headerBytes + chunkOverhead},
      {1, false, headerBytes + 1 + chunkOverhead},
      {4095, false, headerBytes + 4095 + chunkOverhead},
      {4096, false, headerBytes + 4096 + chunkOverhead},
      {4097, false, headerBytes + 4097 + 2 * chunkOverhead},
      {8192, false, headerBytes + 8192 + 2 * chunkOverhead},
      {8192, true, headerBytes + 8192 + 3 * chunkOverhead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} bytes, empty final chunk {}", c.length, c.emptyFinalChunk));
    const std::string text = plainOfLength(c.length);
    test::writeDataFile(enciphered(), text, {.emptyFinalChunk = c.emptyFinalChunk});
    // Checks the written layout first, so that a change in the writer cannot quietly turn a border
    // case into an ordinary one.
    EXPECT_EQ(fs::file_size(enciphered()), c.expectedBytes);

    ASSERT_TRUE(gf_streamDecrypt(enciphered(), plain()));
    EXPECT_EQ(test::readFile(plain()), text);
    struct stat info {};
    ASSERT_EQ(::stat(plain().c_str(), &info), 0);
    // The mask keeps just the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the plain text is for its owner only";

    EXPECT_EQ(gf_streamDecryptToText(enciphered()), text);
  }
}

TEST_F(DataFileTest, BytesAfterAFullFinalChunkAreNeverRead) {
  // Chunks carry no length: only after a full 4113-byte FINAL slice do the appended bytes
  // stay outside it. After a shorter one they are read into the slice, which then fails.
  const std::string text = plainOfLength(4096);
  // The 24-byte header and one full slice of 4113 bytes end exactly where the 16 appended bytes
  // begin.
  test::writeFile(enciphered(), gf_encipherDataText(text, test::builtInKey()) + "trailing garbage");
  ASSERT_TRUE(gf_streamDecrypt(enciphered(), plain()));
  EXPECT_EQ(test::readFile(plain()), text);

  // Here the final chunk has 7 + 17 = 24 bytes, so the slice takes in the 16 appended bytes and 40
  // bytes are checked as one chunk. The plain file of the first half still exists, so this also
  // shows that a refused file removes it.
  test::writeFile(enciphered(), gf_encipherDataText("<root/>", test::builtInKey()) + "trailing garbage");
  expectRefused("Decryption failed");
}

TEST_F(DataFileTest, DamagedCutAndForeignFilesAreRefused) {
  const std::string text = plainOfLength(8193);  // chunks of 4113, 4113 and 18 bytes
  const std::string good = gf_encipherDataText(text, test::builtInKey());
  // Changes a single bit in a copy, leaving the good bytes unchanged for the other cases.
  const auto flipped = [&](size_t at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  // A cut at byte 24 + 2 * 4113 = 8250 leaves two chunks that decipher correctly, so the missing
  // final chunk is the sole sign of the loss. With 4000-byte chunks the writer makes slices of
  // 4017 bytes, but the reader takes 4113 and so mixes in 96 bytes of the next chunk.
  const Case cases[] = {
      {"another key", gf_encipherDataText(text, otherKey()), "Decryption failed"},
      {"a byte of the header changed", flipped(3), "Decryption failed"},
      {"a byte of the first chunk changed", flipped(headerBytes + 100), "Decryption failed"},
      {"a byte of the last chunk changed (earlier text already written)", flipped(good.size() - 1),
       "Decryption failed"},
      {"cut at a chunk boundary before FINAL", good.substr(0, headerBytes + 2 * 4113),
       "Stream ends before its final chunk"},
      {"cut inside a chunk", good.substr(0, headerBytes + 4113 + 2000), "Decryption failed"},
      {"header only", good.substr(0, headerBytes), "Stream ends before its final chunk"},
      {"shorter than the header", good.substr(0, 23), "Stream header incomplete"},
      {"empty file", "", "Stream header incomplete"},
      {"written with 4000-byte chunks", gf_encipherDataText(text, test::builtInKey(), {.chunkBytes = 4000}),
       "Decryption failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(enciphered(), c.bytes);
    expectRefused(c.error);
  }
}

TEST_F(DataFileTest, MissingFileAndUncreatablePlainFileAreReported) {
  // Nothing has been written to the folder yet, so the input file is really absent.
  expectRefused("Could not open input file: " + enciphered().string());

  test::writeDataFile(enciphered(), "<root/>");
  // The parent folder does not exist, so the output file cannot be created although the input is
  // good.
  const fs::path nowhere = log_.folder() / "missing" / "dbase.xml";
  EXPECT_FALSE(gf_streamDecrypt(enciphered(), nowhere));
  EXPECT_THAT(log_.lines(),
              Contains("gf_streamDecrypt exception: Could not open output file: " + nowhere.string()));
}

TEST_F(DataFileTest, PlainFileReplacesWhatStoodAtItsPathWithoutWritingThroughALink) {
  test::writeDataFile(enciphered(), "<root>new</root>");
  test::writeFile(log_.folder() / "victim.txt", "keep me");
  // The output path starts as a link to another file. Writing through it would overwrite
  // victim.txt, so the link itself has to be replaced by a new file.
  fs::create_symlink(log_.folder() / "victim.txt", plain());
  ASSERT_TRUE(gf_streamDecrypt(enciphered(), plain()));
  EXPECT_FALSE(fs::is_symlink(plain()));
  EXPECT_EQ(test::readFile(plain()), "<root>new</root>");
  EXPECT_EQ(test::readFile(log_.folder() / "victim.txt"), "keep me");

  // A stale plain file of a failed earlier run is not left either.
  test::writeFile(enciphered(), "not a data file at all");
  // The 22 bytes are shorter than the header, so this run fails at once. The plain file of the
  // successful run above must still go, or old text would pass for the new result.
  EXPECT_FALSE(gf_streamDecrypt(enciphered(), plain()));
  EXPECT_FALSE(fs::exists(plain()));
}

TEST_F(DataFileTest, KeyFileOverridesTheBuiltInKeyAndIsNeverLogged) {
  // Blanks and a line end around the digits are accepted, as in a key file written with an editor.
  test::writeFile(log_.folder() / "good.key", "  " + hexOf(otherKey()) + "\n");
  // 62 digits are one byte short of a key. The next file has the right length of 64, but g is not
  // a hexadecimal digit.
  test::writeFile(log_.folder() / "short.key", hexOf(otherKey()).substr(0, 62));
  test::writeFile(log_.folder() / "nothex.key", std::string(64, 'g'));
  test::writeDataFile(enciphered(), "<root/>", otherKey());
  {
    test::ScopedEnv env(dataFileKeyVariable, (log_.folder() / "good.key").c_str());
    EXPECT_EQ(gf_streamDecryptToText(enciphered()), "<root/>");
  }
  {
    // The file is enciphered with the other key, so failing to open it shows that the built-in key
    // was used.
    test::ScopedEnv env(dataFileKeyVariable, "");
    EXPECT_FALSE(gf_streamDecryptToText(enciphered())) << "an empty variable leaves the built-in key";
  }
  // A bad key file is an error and does not fall back to the built-in key. The message names the
  // file but not its content.
  for (const char* name : {"short.key", "nothex.key"}) {
    SCOPED_TRACE(name);
    const fs::path keyFile = log_.folder() / name;
    test::ScopedEnv env(dataFileKeyVariable, keyFile.c_str());
    EXPECT_FALSE(gf_streamDecrypt(enciphered(), plain()));
    EXPECT_FALSE(fs::exists(plain()));
    EXPECT_THAT(log_.lines(), Contains("gf_streamDecrypt exception: Data-file key file " + keyFile.string() +
                                       " holds no key of 64 hexadecimal digits"));
  }
  {
    test::ScopedEnv env(dataFileKeyVariable, (log_.folder() / "absent.key").c_str());
    EXPECT_FALSE(gf_streamDecrypt(enciphered(), plain()));
    EXPECT_THAT(log_.text(), HasSubstr("Could not open data-file key file"));
  }
  EXPECT_THAT(log_.text(), Not(HasSubstr(hexOf(test::builtInKey()))));
  // Looks for the first 16 digits alone, so a shortened key in the log is found as well, including
  // the content of short.key.
  EXPECT_THAT(log_.text(), Not(HasSubstr(hexOf(otherKey()).substr(0, 16))));
}

TEST(RemoveFileWarn, RemovesFilesAndLinksAndWarnsWhenItCannot) {
  test::LogCapture log;
  // A file that is already absent is the wanted state, so it gives no warning.
  gf_removeFileWarn(log.folder() / "absent.xml");
  EXPECT_TRUE(log.lines().empty());

  test::writeFile(log.folder() / "target.txt", "x");
  fs::create_symlink(log.folder() / "target.txt", log.folder() / "link.xml");
  // Removes the link and not the file it points to.
  gf_removeFileWarn(log.folder() / "link.xml");
  EXPECT_FALSE(fs::exists(fs::symlink_status(log.folder() / "link.xml")));
  EXPECT_TRUE(fs::exists(log.folder() / "target.txt"));
  gf_removeFileWarn(log.folder() / "target.txt");
  EXPECT_FALSE(fs::exists(log.folder() / "target.txt"));

  // A folder that is not empty cannot be removed (this works even for root, unlike rights).
  test::writeFile(log.folder() / "busy" / "inner.txt", "x");
  gf_removeFileWarn(log.folder() / "busy");
  EXPECT_THAT(log.lines(), Contains("==> Warning: could not remove " + (log.folder() / "busy").string() +
                                    ", errorcode: Directory not empty"));
}

}  // namespace
}  // namespace tlx
