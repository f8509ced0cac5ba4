// Stand history learning: the stays of live aircraft recorded in learned options, with the
// stay limits by kind of aircraft, stays across midnight and departures.
#include "engine/stand_learning.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "core/run_state.h"
#include "tests/airports/airports_fixture.h"

namespace tlx {
namespace {

// Days run from 1 for Monday to 7 for Sunday. A day in the middle of the week keeps the tests
// clear of the week's wrap, which the midnight test covers by itself.
constexpr int32_t kDay = 3;

// The tests share one stand, number 1, and one aircraft whose airline and type, XXX and A320,
// disagree with its registration, which belongs to a KLM B738. A learned option therefore shows by
// its airline and type that they were looked up from the registration and not copied from the
// aircraft.
class StandLearningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::readTestRegistrations(std::filesystem::current_path());  // PH-BXA: KLM B738
    Stand stand = makeStand("E7", {}, 52.3, 4.76, 0.0, 20.0, true, true, true);
    stand.number = 1;
    gf_appendStand(stand);
    aircraft_.callsign = "KLM12";
    aircraft_.registration = "PH-BXA";
    aircraft_.airline = "XXX";
    aircraft_.type = "A320";
    aircraft_.category = AircraftCategory::Large;
  }
  // The week time is global, so it is put back to 0 to keep a test's time from reaching the next
  // one.
  void TearDown() override { runState.timeOfWeekWord = 0; }

  static Stand& stand() { return gf_standList().front(); }
  // A slot is a half hour counted from midnight, 0 to 47, so slot 20 begins at 10:00 and slot 47
  // at 23:30.
  static void at(int32_t day, int32_t slot) { runState.timeOfWeekWord = gf_timeOfWeekWord({day, slot}); }

  // A learned option of PH-BXA today holding the slots.
  static void learnedOption(std::initializer_list<int32_t> slots, bool coupled = false, int32_t source = 0) {
    StandOption option;
    option.registration = "PH-BXA";
    option.airline = "KLM";
    option.type = "B738";
    option.day = kDay;
    // Option numbers start at 1 and follow the position in the list. 0 is not the number of a
    // usable option.
    option.number = static_cast<int32_t>(stand().options.size()) + 1;
    option.source = source;
    option.coupled = coupled;
    for (const int32_t slot : slots) option.halfHours.set(static_cast<size_t>(slot));
    stand().options.push_back(option);
  }

  test::AirportsFolder folder_;
  SimAircraft aircraft_;
};

TEST_F(StandLearningTest, StaysUpToTheLimitOfTheKindAreFilled) {
  struct Case {
    const char* name;
    AircraftCategory category;
    bool cargo;
    int32_t slotsLater;
    bool filled;
  };
  // The option starts with slot 10 alone. A stay of 7 slots fills 10 to 17, which is 8 half hours.
  // The limits lie between 7 and 8 for Heavy, 5 and 6 for Large, and 11 and 12 for cargo, where
  // the cargo flag outweighs the category: even a Light one gets 11.
  const Case cases[] = {
      {"Heavy, 7 slots", AircraftCategory::Heavy, false, 7, true},
      {"Heavy, 8 slots", AircraftCategory::Heavy, false, 8, false},
      {"cargo Light, 11 slots", AircraftCategory::Light, true, 11, true},
      {"cargo Heavy, 12 slots", AircraftCategory::Heavy, true, 12, false},
      {"Large, 5 slots", AircraftCategory::Large, false, 5, true},
      {"Large, 6 slots", AircraftCategory::Large, false, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stand().options.clear();
    learnedOption({10});
    aircraft_.category = c.category;
    aircraft_.cargo = c.cargo;
    at(kDay, 10 + c.slotsLater);
    lf_addRealStandOption(1, aircraft_, 0);
    const std::vector<StandOption>& options = stand().options;
    if (c.filled) {
      ASSERT_EQ(options.size(), 1u);
      EXPECT_EQ(options[0].halfHours.count(), static_cast<size_t>(c.slotsLater + 1));
      EXPECT_TRUE(options[0].halfHours.test(static_cast<size_t>(10 + c.slotsLater)));
      EXPECT_EQ(options[0].callsign, "KLM12");
    } else {
      ASSERT_EQ(options.size(), 2u) << "a new option for the current slot";
      EXPECT_EQ(options[0].halfHours.count(), 1u);
      EXPECT_EQ(options[1].halfHours.count(), 1u);
      EXPECT_TRUE(options[1].halfHours.test(static_cast<size_t>(10 + c.slotsLater)));
      EXPECT_EQ(options[1].airline, "KLM") << "from the registration";
      EXPECT_EQ(options[1].type, "B738");
    }
  }
}

TEST_F(StandLearningTest, ANewStayIsANewOptionUnderTheRegistrationWithoutItsUnderscore) {
  aircraft_.registration = "PH-BXA_";
  at(kDay, 20);
  // The last argument tells what kind of report this is. With 1 the new option is still stored
  // with source 0, as learned, and counts as hard.
  lf_addRealStandOption(1, aircraft_, 1);
  ASSERT_EQ(stand().options.size(), 1u);
  const StandOption& option = stand().options[0];
  EXPECT_EQ(option.registration, "PH-BXA");
  EXPECT_EQ(option.day, kDay);
  EXPECT_TRUE(option.halfHours.test(20));
  EXPECT_EQ(option.source, 0);
  EXPECT_TRUE(option.hard);
  EXPECT_FALSE(option.coupled);
  lf_addRealStandOption(1, aircraft_, 0);
  EXPECT_EQ(stand().options.size(), 1u) << "the same slot again changes nothing";
}

TEST_F(StandLearningTest, NothingIsLearnedForUnknownRegistrationsOrStands) {
  at(kDay, 20);
  // The single underscore is left with no registration once its underscore is cut off, and G-NONE
  // is not among the test registrations. Without a known registration there is no airline or type
  // to store.
  for (const char* registration : {"", "_", "G-NONE"}) {
    SCOPED_TRACE(registration);
    aircraft_.registration = registration;
    lf_addRealStandOption(1, aircraft_, 0);
  }
  aircraft_.registration = "PH-BXA";
  lf_addRealStandOption(2, aircraft_, 0);  // no such stand
  EXPECT_TRUE(stand().options.empty());
}

TEST_F(StandLearningTest, AStandFileEntryForOtherHalfHoursOfTodayStopsTheLearning) {
  // Source 1 marks the entry as coming from the stand file. It covers slots 30 and 31, so a stay
  // in slot 20 contradicts it, while one in slot 30 agrees and is learned as a second option
  // beside it.
  learnedOption({30, 31}, false, 1);  // from the stand file
  at(kDay, 20);
  lf_addRealStandOption(1, aircraft_, 0);
  EXPECT_EQ(stand().options.size(), 1u);
  at(kDay, 30);  // a slot the stand file has: learned
  lf_addRealStandOption(1, aircraft_, 0);
  EXPECT_EQ(stand().options.size(), 2u);
}

TEST_F(StandLearningTest, DeparturesMarkTheOptionCoupled) {
  {
    SCOPED_TRACE("leaving in a slot the option holds");
    learnedOption({12, 13});
    at(kDay, 13);
    lf_addRealStandOption(1, aircraft_, 2);
    ASSERT_EQ(stand().options.size(), 1u);
    EXPECT_TRUE(stand().options[0].coupled);
    EXPECT_EQ(stand().options[0].halfHours.count(), 2u);
  }
  {
    SCOPED_TRACE("reports moving it away two slots later");
    stand().options.clear();
    learnedOption({12});
    at(kDay, 14);
    // A departure report also closes the gap since the last slot seen: slot 12 is extended by 13
    // and 14, which makes three half hours.
    lf_addRealStandOption(1, aircraft_, 3);
    ASSERT_EQ(stand().options.size(), 1u);
    EXPECT_TRUE(stand().options[0].coupled);
    EXPECT_EQ(stand().options[0].halfHours.count(), 3u);
  }
  {
    SCOPED_TRACE("back on a coupled option's stand later: a new stay");
    stand().options.clear();
    // Two slots later is well within the limit for a Large aircraft. It is the coupled flag that
    // prevents the extension, because that stay has already ended with a departure.
    learnedOption({12}, true);
    at(kDay, 14);
    lf_addRealStandOption(1, aircraft_, 0);
    ASSERT_EQ(stand().options.size(), 2u);
    EXPECT_FALSE(stand().options[1].coupled);
  }
}

TEST_F(StandLearningTest, AStayAcrossMidnightIsSplitOverBothDays) {
  learnedOption({46});
  stand().options[0].day = 7;  // Sunday
  // The stay was last seen on Sunday in slot 46 and is now reported on Monday in slot 1. Slots 46
  // and 47 go to Sunday's option, and slots 0 and 1 to a new option for Monday, as an option holds
  // a single day.
  StayRecord record{7, 46, 1};
  AircraftData aircraft = aircraft_;
  ASSERT_TRUE(recordStay({1, 1}, &stand(), 1, &record, aircraft, "PH-BXA", false));
  ASSERT_EQ(stand().options.size(), 2u);
  const StandOption& sunday = stand().options[0];
  const StandOption& monday = stand().options[1];
  EXPECT_TRUE(sunday.halfHours.test(46) && sunday.halfHours.test(47));
  EXPECT_EQ(sunday.halfHours.count(), 2u);
  EXPECT_EQ(monday.day, 1);
  EXPECT_TRUE(monday.halfHours.test(0) && monday.halfHours.test(1));
  EXPECT_EQ(monday.halfHours.count(), 2u);
  // The record moves on to the reported time. That is why the same call made again finds no half
  // hours left to fill.
  EXPECT_EQ(record.day, 1);
  EXPECT_EQ(record.slot, 1);
  // Nothing to do for the same time, or option 0.
  EXPECT_TRUE(recordStay({1, 1}, &stand(), 1, &record, aircraft, "PH-BXA", false));
  EXPECT_TRUE(recordStay({1, 5}, &stand(), 0, &record, aircraft, "PH-BXA", false));
  EXPECT_EQ(stand().options.size(), 2u);
}

}  // namespace
}  // namespace tlx
