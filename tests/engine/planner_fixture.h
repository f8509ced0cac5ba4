// Fixture of the static parking tests (stand search, plan, placement, quotas, renewal): the
// birth fixture's liveries and lists, an empty stand list to build on, the parking settings
// at their defaults, a seeded random engine, a set time of week and clock, and doubles of
// the parked-traffic source and the seen flights that count their calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "airports/stand.h"
#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/seen_flights_hooks.h"
#include "engine/static_planner.h"
#include "tests/engine/birth_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx::test {

// The park airport's reference point; stands lie north of it, 1/60 degree per nm.
inline constexpr GeoPoint kParkPoint{52.0, 4.0};
inline constexpr double kMetresPerDegree = 1852.0 * 60.0;

GeoPoint northOfPark(double metres);

// What the parked-traffic double answers, and how often it was asked.
extern std::vector<ParkedTrafficRecord> parkedReply;
extern bool parkedReplyOk;
extern int parkedRequests;
// What the seen-flights double hands over at the next take.
extern SeenFlightLists seenReply;

class PlannerTest : public BirthTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the run's time of week.
  static void setTime(int32_t day, int32_t slot);

  // Appends a stand at metres north of the park point, numbered by its place.
  Stand& addStand(const std::string& id, double metresNorth, std::vector<StandOption> options = {},
                  std::vector<int32_t> conflicts = {});

  // A static of this visit at the stand, ACTIVE unless said otherwise.
  SimAircraft& addStatic(int32_t standNumber, const std::string& callsign, int32_t planKind,
                         TimeOfWeek parked, std::string airline = "DLH", std::string type = "A320",
                         std::string registration = {}, SimState state = SimState::ACTIVE);

  // An ACTIVE live aircraft parked at the stand since minutes ago.
  LiveAircraft& addParkedLive(int32_t hexid, const std::string& callsign, int32_t standNumber,
                              int64_t minutesAgo);

  // The log lines that contain the text.
  std::vector<std::string> logLinesWith(const std::string& text) const;

  LogCapture log_;
};

// A hard option of Lufthansa's A320 on the day, in the slots from first to last.
StandOption historyOption(std::string callsign, int32_t day, int32_t first, int32_t last,
                          std::string callsign2 = {}, std::string registration = {},
                          std::string airline = "DLH", std::string type = "A320");

ParkedTrafficRecord parkedRecord(int32_t hexid, std::string callsign, double metresNorth, int32_t age,
                                 std::string airline = "DLH", std::string type = "A320");

}  // namespace tlx::test
