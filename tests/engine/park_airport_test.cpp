// The active park airport as the parsers and the engine share it.
#include "engine/park_airport.h"

#include <gtest/gtest.h>

namespace tlx {
namespace {

// The airport is set, read and cleared only through free functions, so the test follows one shared
// value through all of its states.
TEST(ActiveParkAirport, NoneUntilSetAndNoneAgainWhenCleared) {
  // Another test may have left an airport set, so the empty code checked next needs this clear
  // first.
  gf_clearActiveParkAirport();
  EXPECT_TRUE(gf_activeParkAirport()->code.empty());

  gf_setActiveParkAirport({.code = "EHAM",
                           .iataCode = "AMS",
                           .position = {52.3086, 4.7639},
                           .elevationFeet = -11,
                           .reservedStand = "D7"});
  // Kept across the clear below to show that clearing leaves an already handed-out result
  // untouched.
  const auto eham = gf_activeParkAirport();
  EXPECT_EQ(eham->code, "EHAM");
  EXPECT_EQ(eham->position.latitude, 52.3086);
  EXPECT_EQ(eham->elevationFeet, -11);
  EXPECT_EQ(eham->reservedStand, "D7");

  gf_clearActiveParkAirport();
  EXPECT_TRUE(gf_activeParkAirport()->code.empty());
  EXPECT_EQ(eham->code, "EHAM") << "a snapshot taken before stays whole";
}

}  // namespace
}  // namespace tlx
