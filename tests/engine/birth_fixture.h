// Fixture of the birth, respawn and simulator-message tests: the engine tick fixture plus
// one installed livery per flight kind, the birth settings at known values and every list
// the births and the messages touch emptied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/aircraft.h"
#include "engine/motion_context.h"
#include "simlink/sim_queues.h"
#include "tests/engine/engine_fixture.h"

namespace tlx::test {

inline constexpr std::string_view kLufthansaA320 = "Airbus A320 Lufthansa";
inline constexpr std::string_view kLufthansaA320New = "Airbus A320 Lufthansa new colours";
inline constexpr std::string_view kKlmB738 = "Boeing 737-800 KLM";

// The user's aircraft in the air, far from every aircraft the tests place.
inline constexpr GeoPoint kUserPosition{51.0, 3.0};

class BirthTest : public EngineTickTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A BUFFER aircraft with two samples at 52.3 N 4.76 E, airborne at 5000 ft unless the
  // altitude is 0, the first due at firstDue and the second 500 ticks later.
  LiveAircraft& addBuffer(int32_t hexid, std::string callsign, std::string type = "A320",
                          int32_t firstDue = 1000, double altitude = 5000, double groundSpeed = 250);
  // An ACTIVE aircraft with an object, airborne unless the altitude is 0.
  LiveAircraft& addActive(int32_t hexid, std::string callsign, int32_t objectId, double altitude = 5000);

  // Eight ACTIVE aircraft DLH10 .. DLH17 (hexids from 20001, objects from 500) at 10 to
  // 17 nm north of the user.
  void addEightActiveNorthOfUser();

  // A context at the tick with the user at kUserPosition and the real birth step.
  MotionContext contextAt(int32_t now) const;
};

// The client events queued so far, taken out of the link's list.
std::vector<ClientEvent> takeClientEvents();

}  // namespace tlx::test
