// Charset detection from the first bytes of a file, and the Windows-1252 conversion.
#include "core/charset.h"

#include <gtest/gtest.h>

#include "platform/system/utf.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

using namespace std::string_literals;

// Checks charset detection and the Windows-1252 conversion against tables of byte strings and
// their expected results. The detection cases go through a real file, since the detector takes a
// path and judges by the leading bytes: a mark first, then the zero-byte pattern of UTF-16, then
// whether the bytes are well-formed UTF-8, with ANSI for the rest. The conversion cases work on
// strings in memory, and a last loop passes the converter's output to the UTF-8 validity check.
TEST(Charset, DetectsFromTheFirstBytes) {
  // With 4095 bytes in front, the next byte is number 4096, the last one in the sample. An E2
  // placed there loses its two continuation bytes to the cut, which is excused only if the file
  // goes on after the sample.
  const std::string ascii4095(4095, 'a');
  struct Case {
    // A std::string, because several cases contain zero bytes. The s suffix on those literals
    // keeps them: "A\0"s has two bytes, while a plain literal would end at the zero and leave just
    // "A".
    std::string bytes;
    TextCharset expected;
    const char* why;
  } cases[] = {
      {"", TextCharset::UTF8_without_BOM, "empty file"},
      {"A", TextCharset::UTF8_without_BOM, "one byte"},
      {"plain text\r\n", TextCharset::UTF8_without_BOM, "ASCII"},
      {"\xEF\xBB\xBF", TextCharset::UTF8_with_BOM, "UTF-8 mark alone"},
      {"\xEF\xBB\xBFx", TextCharset::UTF8_with_BOM, "UTF-8 mark"},
      {"\xFF\xFE"s + "A\0"s, TextCharset::Unicode, "UTF-16 LE mark"},
      {"\xFE\xFF"s + "\0A"s, TextCharset::Unicode_big_endian, "UTF-16 BE mark"},
      {"A\0"s, TextCharset::Unicode, "two bytes, zero high byte"},
      {"A\0B\0"s, TextCharset::Unicode, "UTF-16 LE without mark"},
      {"\0A\0B"s, TextCharset::Unicode_big_endian, "UTF-16 BE without mark"},
      {"A\0BC"s, TextCharset::UTF8_without_BOM, "LE without mark needs a zero fourth byte too"},
      {"caf\xC3\xA9", TextCharset::UTF8_without_BOM, "two-byte character"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", TextCharset::UTF8_without_BOM, "three and four bytes"},
      {"caf\xE9", TextCharset::ANSI, "CP1252 e acute"},
      {"\x80 10", TextCharset::ANSI, "CP1252 euro sign"},
      {"\xC0\x80", TextCharset::ANSI, "C0 is never a lead byte"},
      {"\xC1\xBF", TextCharset::ANSI, "C1 is never a lead byte"},
      {"\xE0\x80\x80", TextCharset::ANSI, "E0 needs A0 or more"},
      {"\xE0\x9F\xBF", TextCharset::ANSI, "E0 needs A0 or more"},
      {"\xE0\xA0\x80", TextCharset::UTF8_without_BOM, "smallest three-byte form"},
      {"\xF0\x8F\xBF\xBF", TextCharset::ANSI, "F0 needs 90 or more"},
      {"\xF4\x90\x80\x80", TextCharset::ANSI, "F4 allows at most 8F"},
      {"\xF5\x80\x80\x80", TextCharset::ANSI, "F5 is never a lead byte"},
      {"ab\xC3(", TextCharset::ANSI, "continuation out of range"},
      {ascii4095 + "\xE2\x82\xAC tail", TextCharset::UTF8_without_BOM,
       "a character starting at byte 4096 is cut by the sample, not the file"},
      {ascii4095 + "\xE2", TextCharset::ANSI, "the same cut at the end of a 4096-byte file"},
      {std::string(99, 'a') + "\xE2", TextCharset::ANSI, "the same cut at the end of a 100-byte file"},
      {ascii4095 + "a\xFF", TextCharset::UTF8_without_BOM, "bytes after the sample are not looked at"},
  };
  test::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    test::writeFile(folder / "file.txt", c.bytes);
    EXPECT_EQ(gf_detectTextCharset(folder / "file.txt"), c.expected);
  }
  // A file that cannot be found has a result of its own, distinct from an empty file, which counts
  // as UTF-8 without a mark.
  EXPECT_EQ(gf_detectTextCharset(folder / "missing.txt"), TextCharset::none_found);
}

TEST(Charset, NamesOfTheCharsets) {
  EXPECT_EQ(charsetName(TextCharset::ANSI), "ANSI");
  EXPECT_EQ(charsetName(TextCharset::Unicode), "Unicode");
  EXPECT_EQ(charsetName(TextCharset::Unicode_big_endian), "Unicode_big_endian");
  EXPECT_EQ(charsetName(TextCharset::UTF8_with_BOM), "UTF8_with_BOM");
  EXPECT_EQ(charsetName(TextCharset::UTF8_without_BOM), "UTF8_without_BOM");
  EXPECT_EQ(charsetName(TextCharset::none_found), "none_found");
  // Values outside the named charsets, above and below, must throw rather than give some text.
  EXPECT_THROW(charsetName(static_cast<TextCharset>(6)), std::out_of_range);
  EXPECT_THROW(charsetName(static_cast<TextCharset>(-1)), std::out_of_range);
}

// Bytes 80 to 9F are where Windows-1252 departs from Latin-1: 80 becomes U+20AC, in UTF-8 E2 82
// AC. The five bytes without a character map to the code point of the same number, so 81 gives C2
// 81.
TEST(Charset, AnsiIsWindows1252) {
  struct Case {
    std::string ansi;
    std::string utf8;
    const char* why;
  } cases[] = {
      {"", "", "empty"},
      {"plain", "plain", "ASCII unchanged"},
      {"caf\xE9", "caf\xC3\xA9", "E9 is e acute"},
      {"\x80", "\xE2\x82\xAC", "80 is the euro sign"},
      {"\x9F", "\xC5\xB8", "9F is Y diaeresis"},
      {"\x99", "\xE2\x84\xA2", "99 is the trade mark sign"},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF", "A0 to FF are Latin-1"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
       "undefined bytes keep their value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8);
  }
}

TEST(Charset, EveryAnsiByteBecomesValidUtf8) {
  for (int value = 1; value < 256; ++value) {
    SCOPED_TRACE(value);
    // From 128 on the cast gives a negative char where char is signed, but the byte stays the
    // same.
    const std::string utf8 = ansiToUtf8(std::string(1, static_cast<char>(value)));
    EXPECT_FALSE(utf8.empty());
    EXPECT_TRUE(gf_isValidUtf8(utf8));
  }
}

}  // namespace
}  // namespace tlx
