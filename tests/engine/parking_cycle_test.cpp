// The park airport's choice and the static parking cycle: the choice on the ground and in
// the air, the switch rules, the calculation and the end of its work, the clearing of the
// parking, and the park airports list and reserved stand kept by the cycle.
#include "engine/parking_cycle.h"
#include "airports/airport_facts_hooks.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>

#include "airports/park_airports.h"
#include "airports/park_visit.h"
#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "engine/aircraft.h"
#include "engine/aircraft_removal.h"
#include "engine/park_airport.h"
#include "engine/seen_flights_hooks.h"
#include "engine/spawn_queues.h"
#include "engine/static_planner.h"
#include "refdata/airport_database.h"
#include "tests/airports/visit_fixture.h"
#include "tests/refdata/airports_fixture.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// EHRD lies 30 nm north of EHAM; one minute of latitude is one nautical mile.
const GeoPoint eham{52.0, 4.0};
// Both airports lie on longitude 4.0, so a move along that meridian changes both distances by the
// same amount: 16 nm north of EHAM is 30 - 16 = 14 nm from EHRD.
const GeoPoint ehrd{52.5, 4.0};

// A degree of latitude has 60 minutes, so 12 nm adds 0.2 degrees and gives latitude 52.2.
GeoPoint lf_northOfEham(double nm) { return {eham.latitude + nm / 60.0, eham.longitude}; }

// The three values are the position, whether the user is on the ground, and the height in feet.
UserSituation lf_onGround(double nmNorth) { return {lf_northOfEham(nmNorth), true, 0.0}; }
UserSituation lf_inAir(double nmNorth, double heightFt = 5000.0) {
  return {lf_northOfEham(nmNorth), false, heightFt};
}

// The hook lambdas in the fixture capture nothing, so what they record is kept at namespace scope
// and emptied by the constructor before each test.
std::vector<bool> seenSwitches;
int seenTakes = 0;

// Runs the cycle against a table of two airports, files in the test folder and hooks that only
// record their calls. The engine's state is global and outlives a test object, so it is reset on
// the way in and again on the way out.
class ParkingCycleTest : public test::VisitTest {
 protected:
  ParkingCycleTest() {
    gf_setAirportFactsLookup(nullptr);  // the airport table below answers
    EXPECT_TRUE(test::readAirportsText(folder_.log.folder().path(),
                                       test::airportsDocument(test::airportRow("EHAM", eham, "AMS") +
                                                              test::airportRow("EHRD", ehrd, "RTM"))));
    seenSwitches.clear();
    seenTakes = 0;
    gf_setSeenCollectionSwitch([](bool collect) { seenSwitches.push_back(collect); });
    gf_setSeenFlightsTaker([](SeenFlightLists*) { ++seenTakes; });
    lf_resetEngine();
  }
  ~ParkingCycleTest() override {
    // A successful calculation leaves this true and lf_resetEngine does not set it. The test of
    // the two-step calculation expects it to be false after its first step, so it must not leak
    // from one test to the next.
    parkAirportLoaded = false;
    resetParkAirport();
    lf_resetEngine();
    // Without this the recording lambdas would stay installed for tests of other fixtures in the
    // same program.
    gf_setSeenCollectionSwitch(nullptr);
    gf_setSeenFlightsTaker(nullptr);
    gf_resetAirportTable();
  }

  // Static, because loops over cases also call it between two cases. There it goes together with
  // resetParkAirport, as it only clears the active airport's data, the lists and the display
  // values named here.
  static void lf_resetEngine() {
    calculationRequested = false;
    // The cycle compares the user's position with the one of its last step. After this reset the
    // first step of a test counts as a move, which the destination test relies on.
    lastCyclePosition = {};
    renewalCountdown = 0;
    plannedPositions.clear();
    liveAircraftList.clear();
    staticAircraftList.clear();
    removalQueue.clear();
    gf_clearActiveParkAirport();
    DESTINATION.set("");
    gf_withParkAirports([](std::list<ParkAirport>& list) { list.clear(); });
    gf_resetStatusLine();
    displayState.userStandText.set("");
  }

  // EHAM's stand file with stand A on the airport's position and B 100 m north of it.
  void putStandFile(std::string_view parameters = "") const {
    // Given parameters replace the altitude instead of joining it, so a caller that passes
    // something else gets a file without altitude. The airport name is written either way.
    const std::string withAltitude =
        test::parameterText("airport_name", "Schiphol") +
        (parameters.empty() ? test::parameterText("altitude", "-11") : std::string(parameters));
    // 100 m is 100 / 1852 = 0.054 nm, and divided by 60 that is about 0.0009 degrees of latitude.
    folder_.put(
        "airports/my_thirdparty/EHAM.xml",
        test::standFileText(test::parkposText("A", eham.latitude, eham.longitude) +
                                test::parkposText("B", eham.latitude + 100.0 / 1852.0 / 60.0, eham.longitude),
                            withAltitude));
  }
  // Replaces only the list in memory and writes no file, so a test can still see whether the
  // engine wrote one. Every distance starts at 0.0, which shows later whether the cycle has
  // updated it.
  void listParkAirports(const std::vector<std::pair<std::string, GeoPoint>>& entries) const {
    gf_withParkAirports([&entries](std::list<ParkAirport>& list) {
      list.clear();
      for (const auto& [code, position] : entries) list.push_back({code, {}, position, 0.0});
    });
  }
  // Copies the list inside the callback, so the expectations work on a snapshot and not on the
  // shared list.
  std::list<ParkAirport> parkAirports() const {
    std::list<ParkAirport> copy;
    gf_withParkAirports([&copy](std::list<ParkAirport>& list) { copy = list; });
    return copy;
  }
  // An empty text means that there is no park airport.
  std::string parkCode() const { return gf_activeParkAirport()->code; }
  // The text "(none)" tells a file that was never written from one that is empty.
  std::string parkAirportsFile() const {
    const auto path = folder_.log.folder() / myParkAirportsPath;
    return std::filesystem::exists(path) ? test::readFile(path) : "(none)";
  }
};

TEST_F(ParkingCycleTest, NothingHappensBeforeTheSimulatorReportsAPosition) {
  putStandFile();
  listParkAirports({{"EHAM", eham}});
  const size_t logged = folder_.log.lines().size();
  // The coordinates are near zero but not equal to it, so a comparison with exactly 0.0 would not
  // be enough. Even calculate now, the first argument, has no effect here, although EHAM has a
  // stand file and is listed.
  gf_staticParkingCycle(true, {{0.00005, 0.00005}, true, 0.0});
  EXPECT_EQ(parkCode(), "");
  EXPECT_EQ(gf_statusText(), "");
  EXPECT_EQ(folder_.log.lines().size(), logged);
  EXPECT_EQ(parkAirports().front().distance, 0.0);
}

// The choice takes only one step: it names the airport, locks the controls and requests the
// calculation, but does not read the stands yet. 6 nm is just beyond the limit of five and 4 nm is
// within it.
TEST_F(ParkingCycleTest, OnTheGroundTheAirportWithinFiveMilesWithAStandFileIsChosen) {
  putStandFile();
  gf_staticParkingCycle(false, lf_onGround(6.0));
  EXPECT_EQ(parkCode(), "");
  EXPECT_EQ(gf_statusText(), "User aircraft on the ground, no RT supported airport in sight");

  gf_staticParkingCycle(false, lf_onGround(4.0));
  EXPECT_EQ(parkCode(), "EHAM");
  EXPECT_EQ(displayState.parkAirportText.value(), "EHAM (AMS)");
  EXPECT_TRUE(calculationRequested);
  EXPECT_TRUE(workBusy);
  EXPECT_THAT(seenSwitches, ElementsAre(true)) << "live flights are recorded for the plan";
  EXPECT_THAT(folder_.log.lines(),
              ::testing::IsSupersetOf(std::vector<std::string>{"User aircraft on the ground at EHAM", "",
                                                               "The park airport is EHAM (AMS)"}));

  // Without dropping both the airport and the pending request, the next step would go on with the
  // calculation for EHAM instead of choosing again. With the stand file gone as well, EHAM is
  // still named in the status text but not chosen.
  resetParkAirport();
  calculationRequested = false;
  std::filesystem::remove(folder_.log.folder() / "airports/my_thirdparty/EHAM.xml");
  gf_staticParkingCycle(false, lf_onGround(4.0));
  EXPECT_EQ(parkCode(), "");
  EXPECT_EQ(gf_statusText(), "User aircraft on the ground at EHAM, no airport file found");
}

// Step one chooses EHAM and raises calculationRequested, step two reads the two stands and plans,
// and step three shows that the finished airport stays. Splitting choice and calculation is what
// the checks between the steps are about.
TEST_F(ParkingCycleTest, TheCalculationRunsOnTheNextStepAndAnEmptyPlanGivesTheControlsBack) {
  putStandFile();
  gf_staticParkingCycle(false, lf_onGround(0.0));
  ASSERT_TRUE(calculationRequested);
  EXPECT_FALSE(parkAirportLoaded);

  gf_staticParkingCycle(false, lf_onGround(0.0));
  EXPECT_FALSE(calculationRequested);
  EXPECT_TRUE(parkAirportLoaded);
  EXPECT_EQ(gf_standList().size(), 2u);
  EXPECT_EQ(renewalCountdown, 20);
  EXPECT_THAT(plannedPositions, IsEmpty()) << "no parked traffic and no stand history";
  EXPECT_THAT(folder_.logLinesWith("no parking positions found"), testing::SizeIs(1));
  EXPECT_FALSE(workBusy) << "an empty plan gives the controls back at once";
  EXPECT_THAT(callsOf(MAX_PARK_SEL.controlId), Contains("enable 32848 true"));
  // Still the single call from step one: the calculation does not switch the recording a second
  // time.
  EXPECT_THAT(seenSwitches, ElementsAre(true));
  EXPECT_EQ(seenTakes, 1) << "the recorded flights are taken with the plan";

  gf_staticParkingCycle(false, lf_onGround(0.0));
  EXPECT_EQ(parkCode(), "EHAM") << "on the ground nothing switches";
}

TEST_F(ParkingCycleTest, TheControlsAreEnabledAgainOnceTheWorkHasNothingLeftToPlace) {
  gf_disableControlsDuringWork();
  // A default position will do, because the end of the work depends on whether the plan is empty
  // and not on what it holds.
  plannedPositions.push_back({});
  gf_staticParkingCycle(false, {});
  EXPECT_TRUE(workBusy) << "a position is still to be placed";

  plannedPositions.clear();
  // Set by hand so that the empty status text checked below can only come from the end of the
  // work.
  gf_setStatusText("working", false);
  gf_staticParkingCycle(false, {});
  EXPECT_FALSE(workBusy);
  EXPECT_EQ(renewalMinutes, 19);
  EXPECT_EQ(gf_statusText(), "");
  EXPECT_EQ(displayState.staticParkedHours.get(), 0.0F);
  EXPECT_EQ(displayState.liveParkedHours.get(), 0.0F);
}

// With calculate now a single step does both the choice and the calculation, so no request is left
// pending. The park airports list starts empty, which is why EHAM has to be added to it and to the
// file.
TEST_F(ParkingCycleTest, CalculateNowReadsTheStandFileAtOnceAndPutsTheUserAirportFirst) {
  putStandFile();
  gf_staticParkingCycle(true, lf_onGround(0.0));
  EXPECT_FALSE(calculationRequested);
  EXPECT_TRUE(parkAirportLoaded);
  EXPECT_TRUE(displayState.parkFileRead.get());
  EXPECT_EQ(displayState.parkFileCode.value(), "Schiphol");
  EXPECT_EQ(gf_activeParkAirport()->elevationFeet, -11.0);
  EXPECT_THAT(elevations, ElementsAre(-11.0));

  const auto list = parkAirports();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().code, "EHAM");
  // The user is at 0.0 nm, exactly on stand A, while B is 100 m away.
  EXPECT_EQ(list.front().reservedStand, "A") << "the stand the user stands on";
  EXPECT_EQ(parkAirportsFile(), "EHAM,A\n");
  EXPECT_EQ(gf_activeParkAirport()->reservedStand, "A");
  EXPECT_TRUE(displayState.reservedStandFound.get());
}

// The file asks for stand Z but EHAM only has A and B. The wish stays in the file, while the
// active airport gets no reserved stand.
TEST_F(ParkingCycleTest, AListedReservedStandTheAirportLacksIsNotTheRunsReservedStand) {
  putStandFile();
  folder_.put(myParkAirportsPath, "EHAM,Z\n");
  ASSERT_TRUE(lf_readMyParkAirports());
  ASSERT_TRUE(announceParkAirport("EHAM"));
  // Starts out true, so the false expected below must come from the calculation.
  displayState.reservedStandFound.set(true);
  // Called directly to leave out the choice of the airport. The user is in the air, so no stand
  // under the aircraft can take the place of Z in the file.
  calculateStaticParking(lf_inAir(3.0));
  EXPECT_TRUE(parkAirportLoaded);
  EXPECT_EQ(gf_activeParkAirport()->reservedStand, "");
  EXPECT_FALSE(displayState.reservedStandFound.get());
  EXPECT_EQ(parkAirportsFile(), "EHAM,Z\n") << "nothing to update in the air";
}

// Each refused case breaks one limit only: 20.5 nm at an accepted height, or 19000 ft at an
// accepted distance. No stand file is put, so unlike on the ground the choice in the air does not
// ask for one.
TEST_F(ParkingCycleTest, InTheAirTheFirstListedAirportIsChosenWhenInSight) {
  struct Case {
    double nm;
    double heightFt;
    bool chosen;
  };
  for (const Case& c : {Case{19.5, 17000, true}, Case{20.5, 17000, false}, Case{19.5, 19000, false}}) {
    SCOPED_TRACE(fmt::format("{} nm, {} ft", c.nm, c.heightFt));
    listParkAirports({{"EHAM", eham}});
    // The user is south of EHAM here: 19.5 nm is 0.325 degrees, which gives latitude 51.675.
    gf_staticParkingCycle(false, {{eham.latitude - c.nm / 60.0, eham.longitude}, false, c.heightFt});
    EXPECT_EQ(parkCode(), c.chosen ? "EHAM" : "");
    EXPECT_EQ(calculationRequested, c.chosen);
    EXPECT_EQ(gf_statusText(), c.chosen ? fmt::format("EHAM in sight at {:.1f} nm", c.nm) : "");
    EXPECT_THAT(callsOf(DESTINATION.controlId), Contains("enable 32839 true"));
    // The first case leaves EHAM chosen with a request pending, and the next case expects no
    // airport. The recorded window calls go too, so the enable call must come from each case's own
    // step.
    resetParkAirport();
    lf_resetEngine();
    window_.clearCalls();
  }
}

// Calls switchParkAirport alone, so no new choice follows in the same step and an airport that was
// given up shows as an empty code.
TEST_F(ParkingCycleTest, TheParkAirportIsGivenUpOutOfSightOrForANearerListedOne) {
  struct Case {
    const char* name;
    UserSituation user;
    std::string firstListed;
    GeoPoint listedAt;
    std::string logged;  // empty: the park airport stays
  };
  // The distances follow from the 30 nm between the airports. At 16 nm EHRD is 14 nm away and
  // wins, at 14 nm it is 16 nm away and loses, and an equal distance is enough to switch. At 21 nm
  // EHRD is only 9 nm away, yet the message is the one for out of sight, so that rule comes first.
  // A park airport that is itself listed first is no reason to switch.
  const std::vector<Case> cases = {
      // Listed at the park airport's own position: exactly as far away.
      {"listed one as near", lf_inAir(12.0), "EHRD", eham,
       "<clock> EHRD is in sight (12.0 nm), parked aircraft at EHAM (AMS) will be removed first"},
      {"listed one nearer", lf_inAir(16.0), "EHRD", ehrd,
       "<clock> EHRD is in sight (14.0 nm), parked aircraft at EHAM (AMS) will be removed first"},
      {"listed one farther", lf_inAir(14.0), "EHRD", ehrd, ""},
      {"park airport too far", lf_inAir(21.0), "EHRD", ehrd,
       "<clock> EHAM (AMS) is out of sight (21.0 nm), parked aircraft will be removed"},
      {"user too high", lf_inAir(12.0, 19000.0), "EHAM", eham,
       "<clock> EHAM (AMS) is out of sight (12.0 nm), parked aircraft will be removed"},
      {"park airport listed first", lf_inAir(12.0), "EHAM", eham, ""},
      {"on the ground", lf_onGround(21.0), "EHRD", ehrd, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(announceParkAirport("EHAM"));
    listParkAirports({{c.firstListed, c.listedAt}});
    // Announcing the airport logs lines of its own, so only those after this count belong to the
    // switch.
    const size_t logged = folder_.log.lines().size();
    switchParkAirport(c.user);
    EXPECT_EQ(parkCode(), c.logged.empty() ? "EHAM" : "");
    std::vector<std::string> lines = folder_.log.lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(logged));
    if (c.logged.empty()) {
      EXPECT_THAT(lines, IsEmpty());
    } else {
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], "");
      // The placeholder "<clock>" has 7 characters and the real clock text has 8. Cutting each at
      // its own length leaves two texts that both begin with the space before the airport code.
      EXPECT_EQ(lines[1].substr(8), c.logged.substr(7)) << "after the clock text";
    }
    resetParkAirport();
  }
}

TEST_F(ParkingCycleTest, ADestinationKeepsTheOrderOfTheParkAirports) {
  // From latitude 50.0 EHAM is 2 degrees or 120 nm away and EHRD 2.5 degrees or 150 nm. That is
  // far out of sight, so no airport is chosen and only the handling of the list shows.
  const UserSituation farSouth{{50.0, 4.0}, false, 30000.0};
  listParkAirports({{"EHRD", ehrd}, {"EHAM", eham}});
  // With a destination set, EHRD must stay first although EHAM is nearer.
  DESTINATION.set("EHRD");
  gf_staticParkingCycle(false, farSouth);
  EXPECT_EQ(parkAirports().front().code, "EHRD");
  EXPECT_EQ(parkAirports().front().distance, 0.0) << "the user moved: no distance updated";
  gf_staticParkingCycle(false, farSouth);
  EXPECT_NEAR(parkAirports().front().distance, 150.0, 0.01) << "unmoved: the first entry's distance";
  EXPECT_EQ(parkAirports().back().distance, 0.0);

  DESTINATION.set("");
  // The longitude differs by 0.0001 from the last step, so the user counts as moved. Without a
  // destination the list is then ordered by distance and EHAM comes first.
  gf_staticParkingCycle(false, {{50.0, 4.0001}, false, 30000.0});
  EXPECT_EQ(parkAirports().front().code, "EHAM");
  EXPECT_NEAR(parkAirports().front().distance, 120.0, 0.01);
}

TEST_F(ParkingCycleTest, AFailedReadShowsTheReasonAndGivesTheParkAirportUp) {
  ASSERT_TRUE(announceParkAirport("EHAM"));
  // Raising the request by hand skips the choice, which would have refused EHAM for its missing
  // stand file, and leads straight to the read that fails.
  calculationRequested = true;
  gf_disableControlsDuringWork();
  gf_staticParkingCycle(false, lf_onGround(0.0));
  EXPECT_EQ(gf_statusText(), "lf_readParkedFile EHAM not found");
  EXPECT_EQ(parkCode(), "");
  EXPECT_EQ(displayState.parkAirportText.value(), "");
  EXPECT_FALSE(workBusy);
  // The elevation is passed on without a value, so none is left over from the airport that was
  // given up.
  EXPECT_THAT(elevations, ElementsAre(std::nullopt));
}

TEST_F(ParkingCycleTest, ARefusedStandFileCountsAsMissingForTheRestOfTheRun) {
  putStandFile(test::parameterText("publisher", "Pub"));  // no altitude: error 65
  gf_staticParkingCycle(true, lf_onGround(0.0));
  EXPECT_EQ(gf_statusText(), "65: Parameter altitude not found");
  EXPECT_EQ(parkCode(), "");
  EXPECT_FALSE(gf_stopRequested()) << "the run goes on";

  // The file is still on disk, but the refusal is remembered: this step reports it as not found
  // instead of repeating error 65, and the notice is logged only once.
  gf_staticParkingCycle(true, lf_onGround(0.0));
  EXPECT_EQ(gf_statusText(), "User aircraft on the ground at EHAM, no airport file found");
  EXPECT_THAT(folder_.logLinesWith("is not used in this run"), ::testing::SizeIs(1));
}

TEST_F(ParkingCycleTest, ClearingTheParkingRemovesStaticsAndLiveAircraftAtStandsOrLeavingThem) {
  // The order matters: the first five phases are at a stand or leaving it and must be cleared, the
  // last three must be left alone. The index also gives the object ids, 100 to 107.
  const std::vector<MovementPhase> phases = {MovementPhase::PUSHING_BACK, MovementPhase::PUSHED_BACK,
                                             MovementPhase::TAXI,         MovementPhase::TAKE_OFF,
                                             MovementPhase::PARKED,       MovementPhase::FLYING,
                                             MovementPhase::PARKING,      MovementPhase::BIRTH};
  for (size_t i = 0; i < phases.size(); ++i) {
    AircraftData data;
    data.hexid = 20000 + static_cast<int32_t>(i);
    LiveAircraft aircraft(data, {}, 0.0);
    aircraft.phase = phases[i];
    aircraft.state = SimState::ACTIVE;
    aircraft.objectId = 100 + static_cast<int32_t>(i);
    aircraft.standNumber = 1;
    liveAircraftList.push_back(aircraft);
  }
  // A copy of the PARKED aircraft that is still being created. It cannot be removed yet, so it is
  // only marked, and its object id 104 appears once in the removal queue and not twice.
  liveAircraftList.push_back(liveAircraftList[4]);
  liveAircraftList.back().state = SimState::ADDING2SIM;
  AircraftData staticData;
  staticData.hexid = 7;
  SimAircraft placed = gf_initStaticAircraft(staticData, 2, eham, 0.0, false);
  placed.state = SimState::ACTIVE;
  placed.objectId = 300;
  staticAircraftList = {placed};
  ASSERT_TRUE(announceParkAirport("EHAM"));
  plannedPositions.push_back({});

  gf_clearStaticParking();
  for (size_t i = 0; i < phases.size(); ++i) {
    SCOPED_TRACE(gf_movementPhaseName(phases[i]));
    const bool atStand = i < 5;
    EXPECT_EQ(liveAircraftList[i].state, atStand ? SimState::REMOVINGFROMSIM : SimState::ACTIVE);
    EXPECT_EQ(liveAircraftList[i].standNumber, atStand ? 0 : 1);
  }
  EXPECT_TRUE(liveAircraftList.back().removeWhenCreated) << "its creation is under way";
  EXPECT_EQ(staticAircraftList.front().state, SimState::REMOVINGFROMSIM);
  // The static aircraft comes first, then the live ones in the order of their list.
  EXPECT_THAT(removalQueue, ElementsAre(300, 100, 101, 102, 103, 104));
  EXPECT_THAT(plannedPositions, IsEmpty());
  EXPECT_EQ(parkCode(), "");
}

TEST_F(ParkingCycleTest, ReReadingTheParkAirportsTakesOverAChangedReservedStand) {
  putStandFile();
  folder_.put(myParkAirportsPath, "EHAM,A\n");
  ASSERT_TRUE(lf_readMyParkAirports());
  ASSERT_TRUE(announceParkAirport("EHAM"));
  // In the air, so the file keeps stand A as written and the user's own stand does not come into
  // it.
  calculateStaticParking(lf_inAir(3.0));
  gf_enableControlsAfterWork();  // the plan's work is over
  ASSERT_EQ(gf_activeParkAirport()->reservedStand, "A");
  // Set by hand, so that the check below can show A being released when B takes its place.
  gf_findStandByName("A")->excluded = true;

  std::string text;
  folder_.put(myParkAirportsPath, "EHAM,B\n");
  // The file already names B, but with the user at a stand the change has to wait. It is not lost:
  // the next check takes it over without the file being written again.
  displayState.userStandText.set("B");
  EXPECT_TRUE(gf_checkParkAirports(true, lf_inAir(3.0), &text));
  EXPECT_EQ(text, "park airports and stands are okay") << "not while the user stands at a stand";

  displayState.userStandText.set("");
  text.clear();
  EXPECT_TRUE(gf_checkParkAirports(true, lf_inAir(3.0), &text));
  EXPECT_EQ(text, "reserved stand changed from 'A' to 'B'");
  EXPECT_EQ(gf_activeParkAirport()->reservedStand, "B");
  EXPECT_FALSE(gf_findStandByName("A")->excluded);
  EXPECT_TRUE(gf_findStandByName("B")->excluded);

  // The active airport now matches the file, so a third check has nothing to change.
  text.clear();
  EXPECT_TRUE(gf_checkParkAirports(true, lf_inAir(3.0), &text));
  EXPECT_EQ(text, "park airports and stands are okay");
}

TEST_F(ParkingCycleTest, ANewDestinationGoesFirstInTheParkAirportsList) {
  listParkAirports({{"EHAM", eham}, {"EHRD", ehrd}});
  // The list goes from EHAM, EHRD to EHRD, EHAM, without a second entry for EHRD.
  gf_addParkAirportEntry("EHRD", ehrd);
  EXPECT_EQ(parkAirports().front().code, "EHRD");
  EXPECT_EQ(parkAirports().size(), 2u);
  EXPECT_EQ(parkAirportsFile(), "(none)") << "a listed airport is only moved";

  // An unknown airport is put in front and written to the file. The file gets this one code and
  // not the whole list of three, because the other two were only listed in memory.
  gf_addParkAirportEntry("EGLL", {51.4775, -0.461389});
  EXPECT_EQ(parkAirports().front().code, "EGLL");
  EXPECT_EQ(parkAirports().size(), 3u);
  EXPECT_EQ(parkAirportsFile(), "EGLL\n");
}

}  // namespace
}  // namespace tlx
