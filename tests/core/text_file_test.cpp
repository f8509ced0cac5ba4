// Splitting, reading by charset and writing of text files.
#include "core/text_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Checks how bytes become lines and how lines become files. splitTextLines works on bytes in
// memory, while the other tests go through real files or streams: the charset is detected first
// and then handed to the reader, which gives UTF-8 lines. Failures are part of the contract, so
// the tests also fix which ones are logged, which stay silent and what is left in the caller's
// list.
TEST(TextFile, SplitsLines) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBFx", {"x"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"one\ntwo\r\nthree", {"one", "two", "three"}},
  };
  // A line ends at LF, and one CR before it goes too; a CR elsewhere stays, so "a\r\r\n" gives
  // "a\r". A final line end opens no further line: "a\n" is one line, "a\n\n" is two. The UTF-8
  // mark is removed only when all three bytes are there.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // The entry put in first shows that splitTextLines appends to the list instead of replacing
    // it. It is erased before the comparison.
    Lines lines = {"kept"};
    splitTextLines(c.bytes, &lines);
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TextFile, ReadsEveryCharsetIntoUtf8Lines) {
  const std::string eAcute = "\xC3\xA9";
  struct Case {
    // Rows with zero bytes need the s suffix, or the string would end at the first zero. The mark
    // stands in a literal of its own because "\xFEA" would be read as one hex escape that swallows
    // the A.
    std::string bytes;
    TextCharset detected;
    Lines lines;
    const char* why;
  } cases[] = {
      {"", TextCharset::UTF8_without_BOM, {}, "empty file"},
      {"key=value\r\n[fltsim.0]\r\n",
       TextCharset::UTF8_without_BOM,
       {"key=value", "[fltsim.0]"},
       "ASCII with CRLF"},
      {"caf\xC3\xA9\n", TextCharset::UTF8_without_BOM, {"caf" + eAcute}, "UTF-8"},
      {"\xEF\xBB\xBF", TextCharset::UTF8_with_BOM, {}, "UTF-8 mark alone"},
      {"\xEF\xBB\xBFx\ny", TextCharset::UTF8_with_BOM, {"x", "y"}, "UTF-8 mark"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", TextCharset::UTF8_with_BOM, {"x"}, "a doubled UTF-8 mark"},
      {"caf\xE9\r\n\x80 5", TextCharset::ANSI, {"caf" + eAcute, "\xE2\x82\xAC 5"}, "CP1252"},
      {"\xFF\xFE"
       "A\0\r\0\n\0\xE9\0"s,
       TextCharset::Unicode,
       {"A", eAcute},
       "UTF-16 LE with mark"},
      {"\xFE\xFF"
       "\0A\0\n\0\xE9"s,
       TextCharset::Unicode_big_endian,
       {"A", eAcute},
       "UTF-16 BE with mark"},
      {"\xFF\xFE"
       "=\xD8\0\xDE"s,
       TextCharset::Unicode,
       {"\xF0\x9F\x98\x80"},
       "UTF-16 surrogate pair"},
      // Without a mark the zero bytes give the byte order; the file must not vanish.
      {"A\0\n\0B\0"s, TextCharset::Unicode, {"A", "B"}, "UTF-16 LE without mark"},
      {"\0A\0\n\0B"s, TextCharset::Unicode_big_endian, {"A", "B"}, "UTF-16 BE without mark"},
      {"A\0"s, TextCharset::Unicode, {"A"}, "one UTF-16 unit without mark"},
      {"\xFF\xFE"
       "A\0B"s,
       TextCharset::Unicode,
       {"A"},
       "odd length: the last half unit is dropped"},
      {"A\0B\0C"s, TextCharset::Unicode, {"AB"}, "odd length without mark"},
      {"\xFF\xFE", TextCharset::Unicode, {}, "UTF-16 mark alone"},
  };
  test::TempFolder folder;
  const auto path = folder / "aircraft.cfg";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    test::writeFile(path, c.bytes);
    // Detection must be right before the read means anything, since the detected charset is passed
    // on to the reader.
    ASSERT_EQ(gf_detectTextCharset(path), c.detected);
    // Unlike splitTextLines, the reader replaces the list, so this entry has to be gone.
    Lines lines = {"stale"};
    EXPECT_TRUE(gf_readLinesByCharset(&lines, path, c.detected));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TextFile, ReadFailuresAreShownAndReturnFalse) {
  test::LogCapture log;
  test::writeFile("bad.cfg",
                  "\xFF\xFE"
                  "\0\xD8"s);  // a lone high surrogate
  test::writeFile("good.cfg", "x\n");
  Lines lines = {"stale"};

  // Three different causes follow: content that cannot be decoded, a charset value that names no
  // encoding, and a number outside the enum. The reader turns each into one log line and false; no
  // exception reaches the caller.
  EXPECT_FALSE(gf_readLinesByCharset(&lines, "bad.cfg", TextCharset::Unicode));
  EXPECT_FALSE(gf_readLinesByCharset(&lines, "good.cfg", TextCharset::none_found));
  EXPECT_FALSE(gf_readLinesByCharset(&lines, "good.cfg", static_cast<TextCharset>(17)));
  EXPECT_EQ(log.lines(), (Lines{"Read failed for 'bad.cfg': wide_to_utf8: invalid UTF-16",
                                "Read failed for 'good.cfg': file good.cfg has unknown charset: none_found",
                                "Read failed for 'good.cfg': charsetName: unknown charset 17"}));

  // A file that cannot be opened fails silently; so does a folder.
  EXPECT_FALSE(gf_readLinesByCharset(&lines, "missing.cfg", TextCharset::UTF8_without_BOM));
  // The old entry is gone after the failed calls, so a caller that ignores the result sees no
  // lines of an earlier file.
  EXPECT_TRUE(lines.empty());
  std::filesystem::create_directory("folder.cfg");
  EXPECT_EQ(gf_detectTextCharset("folder.cfg"), TextCharset::none_found);
  EXPECT_FALSE(gf_readLinesByCharset(&lines, "folder.cfg", TextCharset::ANSI));
  EXPECT_TRUE(gf_readAllLines("folder.cfg", 4).empty());
  // Still the three lines from above: the missing file and the folder added nothing.
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST(TextFile, ReadAllLinesReplacesTheList) {
  test::TempFolder folder;
  test::writeFile(folder / "list.txt", "EDDF\r\nEGLL\n");
  Lines lines = {"old"};
  gf_readAllLines(folder / "list.txt", &lines, 16);
  EXPECT_EQ(lines, (Lines{"EDDF", "EGLL"}));
  // The number is a capacity to reserve, not a limit on the lines read; 0 below gives the same
  // list.
  EXPECT_GE(lines.capacity(), 16u);
  EXPECT_EQ(gf_readAllLines(folder / "list.txt", 0), lines);
  // A missing file also empties the list, so old lines cannot be taken for its content.
  gf_readAllLines(folder / "missing.txt", &lines, 16);
  EXPECT_TRUE(lines.empty());
}

TEST(TextFile, ReadsStreams) {
  std::istringstream text("a\r\nb\n");
  EXPECT_EQ(gf_readStreamLines(text), (Lines{"a", "b"}));

  std::istringstream empty("");
  EXPECT_TRUE(gf_readStreamLines(empty).empty());
  // Reading to the end normally leaves the end-of-file state set, so the helper has to clear it.
  EXPECT_TRUE(empty.good());  // ready to be read again

  std::istringstream failed("a\n");
  // A stream that has already failed gives no lines, although its buffer holds one.
  failed.setstate(std::ios::failbit);
  EXPECT_TRUE(gf_readStreamLines(failed).empty());
}

TEST(TextFile, WritersReplaceTheFileWithLfLines) {
  test::TempFolder folder;
  const auto path = folder / "out.txt";
  // The old content is longer than the new, so a write that did not truncate would leave a tail
  // behind.
  test::writeFile(path, "old content that is longer");
  EXPECT_TRUE(gf_writeTextFile("one", path, true));
  EXPECT_EQ(test::readFile(path), "one\n");
  EXPECT_TRUE(gf_writeTextFile("two", path, false));
  EXPECT_EQ(test::readFile(path), "two");
  EXPECT_TRUE(gf_writeLinesToFile({"a", "", "c"}, path));
  EXPECT_EQ(test::readFile(path), "a\n\nc\n");
  // An empty list still truncates the file; it does not leave the old lines in place.
  EXPECT_TRUE(gf_writeLinesToFile({}, path));
  EXPECT_EQ(test::readFile(path), "");
}

TEST(TextFile, WritersReportFailures) {
  test::TempFolder folder;
  // Missing parent folders are not created; the write fails instead.
  EXPECT_FALSE(gf_writeTextFile("x", folder / "no/such/folder.txt", true));
  EXPECT_FALSE(gf_writeLinesToFile({"x"}, folder / "no/such/folder.txt"));
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail a write";
  // Opens fine, but every write fails: a full disk.
  EXPECT_FALSE(gf_writeTextFile("x", "/dev/full", true));
  // With a buffered stream one short line is accepted at first and fails only when flushed, so
  // success has to be judged after that point.
  EXPECT_FALSE(gf_writeLinesToFile({"x"}, "/dev/full"));
}

}  // namespace
}  // namespace tlx
