// UserErrorException messages.
#include "core/user_error.h"

#include <gtest/gtest.h>

namespace tlx {
namespace {

// Checks that what() is the code, a colon, a blank and the message, also with an empty message or
// a negative code, and that std::runtime_error catches it.
TEST(UserError, MessageIsCodeColonText) {
  const char* text = "More than one RealTraffic session is not possible, do not run the RealTraffic app";
  EXPECT_EQ(std::string(UserErrorException(405, text).what()), std::string("405: ") + text);
  EXPECT_STREQ(UserErrorException(41, "").what(), "41: ");
  try {
    throw UserErrorException(-7, "negative");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "-7: negative");
  }
}

}  // namespace
}  // namespace tlx
