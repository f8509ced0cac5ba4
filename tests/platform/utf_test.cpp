// Strict UTF-8 / UTF-16 conversions.
#include "platform/system/utf.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tlx {
namespace {

TEST(Utf, RoundTripsEveryPlaneAndTheEmptyText) {
  // The samples cover UTF-8 sequences of one to four bytes. The last one is U+FFFF, the highest
  // code point that still fits one UTF-16 unit.
  const std::string samples[] = {"", "plain ASCII", "caf\xC3\xA9", "\xE2\x82\xAC 100",
                                 "\xF0\x9F\x9B\xAB plane", "\xEF\xBF\xBF"};
  for (const auto& utf8 : samples) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(wide_to_utf8(utf8_to_wide(utf8)), utf8);
  }
  // U+1F6EB needs a surrogate pair: less 0x10000 it is 0xF6EB, whose upper bits 0x3D give 0xD83D
  // and whose lower ten bits 0x2EB give 0xDEEB.
  EXPECT_EQ(utf8_to_wide("\xF0\x9F\x9B\xAB"), (std::u16string{0xD83D, 0xDEEB}));
}

TEST(Utf, RefusesInvalidUtf8WithItsText) {
  const std::string bad[] = {
      "\xC3\x28",          // second byte not a continuation
      "\xC3",              // truncated
      "\xC0\xAF",          // overlong '/'
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xFF",              // never valid
      "abc\x80",           // stray continuation
  };
  for (const auto& text : bad) {
    // The bytes are printed escaped, because the text is not valid UTF-8 for the test log.
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_FALSE(gf_isValidUtf8(text));
    try {
      utf8_to_wide(text);
      // ADD_FAILURE does not throw, so reaching this line cannot be mistaken for the expected
      // error.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "utf8_to_wide: invalid UTF-8");
    }
  }
}

TEST(Utf, RefusesUnpairedSurrogatesWithItsText) {
  // In order: a high surrogate at the end, one followed by an ordinary letter, a low one alone,
  // and a pair in the wrong order.
  const std::u16string bad[] = {{0xD800}, {u'a', 0xD800, u'b'}, {0xDC00}, {0xDC00, 0xD800}};
  for (const auto& text : bad) {
    try {
      wide_to_utf8(text);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "wide_to_utf8: invalid UTF-16");
    }
  }
}

}  // namespace
}  // namespace tlx
