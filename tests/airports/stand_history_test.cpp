// Recording the usage history of a stand: new options, callsigns, stays and their slots.
#include <gtest/gtest.h>

#include <stdexcept>

#include "airports/stand_history.h"
#include "core/display_state.h"
#include "tests/airports/airports_fixture.h"

namespace tlx {
namespace {

// Checks how recorded use of a stand ends up in its options and what the recording calls return.
// The recording tests work on one stand whose options are appended by the called code or built by
// hand with lf_option, then read back callsigns and half-hour slot sets. Slots number the half
// hours of a day from 0 to 47, and a stay is listed from its latest slot back to its earliest.
// Options are addressed by their number, which starts at 1, not by their index in the vector.
StandOption lf_option(int32_t number, const char* callsign, bool hard = true) {
  StandOption option;
  option.airline = "KLM";
  option.type = "B738";
  option.registration = "PH-BXA";
  option.callsign = callsign;
  option.number = number;
  option.day = 3;
  option.hard = hard;
  return option;
}

AircraftData lf_aircraft(const char* airline, const char* type) {
  AircraftData aircraft;
  aircraft.airline = airline;
  aircraft.type = type;
  return aircraft;
}

class StandHistoryTest : public ::testing::Test {
 protected:
  test::AirportsFolder folder_;
  Stand stand_ = makeStand("A1", {}, 52.3, 4.7, 0.0, 20.0, true, true, true);
};

TEST_F(StandHistoryTest, AppendAddsOneOptionPerRegistrationDayAndSlotSet) {
  gf_setStandHistoryUpdates(0);
  const AircraftData aircraft = lf_aircraft("BAW", "A319");
  // The pair holds the number of the new option, or 0, and whether one was added. An empty
  // registration adds nothing.
  EXPECT_EQ(appendStandOption(&stand_, aircraft, {3, 10}, "BAW1", "", false), std::make_pair(0, false));
  EXPECT_EQ(appendStandOption(&stand_, aircraft, {3, 10}, "BAW1_", "G-EUPA", true), std::make_pair(1, true));
  // Registration, day and slot set {10} equal those of option 1, so this is a duplicate although
  // the last argument differs.
  EXPECT_EQ(appendStandOption(&stand_, aircraft, {3, 10}, "BAW1", "G-EUPA", false), std::make_pair(0, false));
  // Only an equal slot set is a duplicate: {10, 11} does not stop {11}.
  stand_.options[0].halfHours.set(11);
  EXPECT_EQ(appendStandOption(&stand_, aircraft, {3, 11}, "BAW1", "G-EUPA", false), std::make_pair(2, true));
  ASSERT_EQ(stand_.options.size(), 2u);
  const StandOption& first = stand_.options[0];
  EXPECT_EQ(first.callsign, "BAW1");
  EXPECT_EQ(first.airline, "BAW");
  EXPECT_EQ(first.day, 3);
  EXPECT_EQ(first.source, 0);
  EXPECT_TRUE(first.hard);
  EXPECT_TRUE(first.coupled);
  // The count was set to 0 above, so 2 means that the two refused calls did not raise it.
  EXPECT_EQ(standHistoryUpdates.load(), 2);
  EXPECT_EQ(displayState.standUpdateCount.get(), 2);
  EXPECT_THROW(appendStandOption(&stand_, aircraft, {3, 48}, "BAW1", "G-EUPA", false), std::out_of_range);
}

TEST_F(StandHistoryTest, AppendTakesAirlineAndTypeOfAKnownRegistration) {
  // The registrations must be read before the appends: PH-EXA then stands for KLC E190 and PH-BXA
  // for KLM B738, and the aircraft's own XXX and YYYY do not reach the options.
  test::readTestRegistrations(folder_.log.folder().path());
  const AircraftData aircraft = lf_aircraft("XXX", "YYYY");
  appendStandOption(&stand_, aircraft, {1, 0}, "KLM1", "PH-EXA", false);
  appendStandOption(&stand_, aircraft, {1, 0}, "KLM2", "PH-BXA", false);
  ASSERT_EQ(stand_.options.size(), 2u);
  EXPECT_EQ(stand_.options[0].airline + " " + stand_.options[0].type, "KLC E190");
  EXPECT_EQ(stand_.options[1].airline + " " + stand_.options[1].type, "KLM B738");
}

TEST_F(StandHistoryTest, CallsignsFillCallsignThenCallsign2) {
  stand_.options = {lf_option(1, "")};
  // Without its trailing underscore this callsign is empty, so the option stays as it was.
  setOptionCallsign(&stand_, 1, "_");
  EXPECT_EQ(stand_.options[0].callsign, "");
  setOptionCallsign(&stand_, 1, "KLM1_");
  setOptionCallsign(&stand_, 1, "KLM1");
  EXPECT_EQ(stand_.options[0].callsign, "KLM1");
  EXPECT_EQ(stand_.options[0].callsign2, "");
  setOptionCallsign(&stand_, 1, "KLM2");
  // With both fields filled, a further new callsign replaces callsign2 and leaves the first one
  // alone.
  setOptionCallsign(&stand_, 1, "KLM3");
  EXPECT_EQ(stand_.options[0].callsign2, "KLM3");
  setOptionCallsign(&stand_, 2, "KLM4");  // no such option
  EXPECT_EQ(stand_.options[0].callsign2, "KLM3");
}

TEST_F(StandHistoryTest, SlotsWalkBackAcrossMidnight) {
  std::vector<int32_t> slots;
  walkBackSlots(&slots, 2, {1, 0});
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 47}));
  EXPECT_EQ(precedingSlots({2, 1}, 3), (std::vector<int32_t>{1, 0, 47}));
  // Three slots are asked for, yet the vector has room for a whole day of 48.
  EXPECT_GE(precedingSlots({2, 1}, 3).capacity(), 48u);
}

TEST_F(StandHistoryTest, UpdateOptionsSetsEverySlot) {
  stand_.options = {lf_option(1, "KLM1")};
  std::vector<int32_t> slots{5, 4, 3};
  // An unknown option number fails and keeps the slots, while a successful update empties the
  // list.
  EXPECT_FALSE(updateOptions(&stand_, &slots, 2));
  EXPECT_EQ(slots.size(), 3u);
  EXPECT_TRUE(updateOptions(&stand_, &slots, 1));
  EXPECT_TRUE(slots.empty());
  EXPECT_EQ(stand_.options[0].halfHours.to_ullong(), 0b111000u);

  // Slots are taken from the back: 6 is set, then 60 is out of range and ends the update with a
  // logged exception.
  slots = {7, 60, 6};
  EXPECT_FALSE(updateOptions(&stand_, &slots, 1));
  EXPECT_TRUE(stand_.options[0].halfHours.test(6));  // set before the bad slot
  EXPECT_EQ(folder_.logLinesWith("==> updateOptions exception:").size(), 1u);
}

TEST_F(StandHistoryTest, WrappedStaySplitsAtMidnight) {
  stand_.options = {lf_option(1, "KLM1"), lf_option(2, "KLM1")};
  stand_.options[1].halfHours.set(5);
  // From the back, 46 and 47 go to option 1, the day before midnight, and 0 to 4 to option 2. Slot
  // 5, which option 2 already had, stays in the list.
  std::vector<int32_t> slots{5, 4, 3, 2, 1, 0, 47, 46};
  EXPECT_TRUE(updateOptionsWrapped(&stand_, &slots, 1, 2));
  EXPECT_EQ(stand_.options[0].halfHours, HalfHourSet().set(46).set(47));
  EXPECT_EQ(stand_.options[1].halfHours.to_ullong(), 0b111111u);
  EXPECT_EQ(slots, (std::vector<int32_t>{5}));

  stand_.options[0].halfHours.reset();
  slots = {2, 1, 0};
  EXPECT_TRUE(updateOptionsWrapped(&stand_, &slots, 1, 2));
  EXPECT_TRUE(stand_.options[0].halfHours.none());
  EXPECT_FALSE(updateOptionsWrapped(&stand_, &slots, 3, 2));
}

TEST_F(StandHistoryTest, OptionMatchingAndComparison) {
  const AircraftData klm = lf_aircraft("KLM", "B738");
  const AircraftData baw = lf_aircraft("BAW", "A319");
  StandOption option = lf_option(1, "KLM1");
  option.callsign2 = "KLM2";
  EXPECT_TRUE(gf_standOptionMatches(option, "KLM2", baw));
  EXPECT_TRUE(gf_standOptionMatches(option, "XYZ9", klm));
  EXPECT_FALSE(gf_standOptionMatches(option, "XYZ9", baw));
  EXPECT_FALSE(gf_standOptionMatches(lf_option(0, "KLM1"), "KLM1", klm));
  EXPECT_FALSE(gf_standOptionMatches(lf_option(1, "KLM1", false), "KLM1", klm));

  StandOption a = lf_option(1, "KLM1");
  StandOption b = lf_option(2, "KLM7");
  a.halfHours.set(3);
  b.halfHours.set(4);
  EXPECT_FALSE(sameOption(a, b));
  // Now {3} meets {3, 4}: one shared slot is enough here, whereas a duplicate in appendStandOption
  // needs equal sets.
  b.halfHours.set(3);
  EXPECT_TRUE(sameOption(a, b));
}

}  // namespace
}  // namespace tlx
