// Test fixture: a stepped emulated simulator with one open connection that has subscribed to
// the system events and registered a few data definitions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "platform/simconnect/emulator.h"
#include "platform/simconnect/sim_api.h"

namespace tlx::test {

// Client ids of this fixture.
inline constexpr uint32_t evSim = 11, evAdded = 12, evRemoved = 13, evFlightLoaded = 14, evFrame = 15;
// Definition ids and event ids are separate numbers, so both may be small. An event id must not be
// used twice on one connection, or the simulator answers with eventIdDuplicate.
inline constexpr uint32_t defPose = 1, defGround = 2, defControls = 3, defUser = 4, defOnGround = 5;
inline constexpr uint32_t navLights = 50, flaps = 51;

// The values are chosen so that sums can be told apart: an A320 KLM at rest stands at 10 + 9 = 19
// ft with a pitch of one degree.
inline constexpr double elevationFt = 10;
inline constexpr double klmCgFt = 9;
inline constexpr double klmPitchRad = std::numbers::pi / 180.0;

// Eight doubles: the pose block of defPose.
struct PoseBlock {
  // The order must match the order in which start() adds the fields to defPose, because the block
  // is sent as raw bytes. It takes 64 bytes, with pitch at 16, heading at 32 and altitude at 40;
  // the angles from pitch to heading are in radians.
  double latitude, longitude, pitch, bank, heading, altitude, verticalSpeed, airspeed;
};

// The track has a single point, so the user stands still on the ground, heading 90. Aircraft can
// be created with the two listed titles; other titles are refused.
inline EmuScenario gf_testScenario() {
  EmuScenario s;
  s.groundElevationFt = elevationFt;
  s.userTrack = {EmuTrackPoint{0, 52.30, 4.76, elevationFt, 90, 0, true}};
  s.titles = {{"Airbus A320 KLM", klmCgFt, klmPitchRad}, {"Boeing 737-800 Ryanair", 8.0, 0.0}};
  return s;
}

// Empties the connection's queue into a list. Tests also call it just to discard old messages, so
// that the next drain holds only what came after.
inline std::vector<SimReceived> gf_drain(const SimHandle& handle) {
  std::vector<SimReceived> received;
  gf_simDispatch(handle, [&](const SimReceived& message) { received.push_back(message); });
  return received;
}

// Keeps the order of arrival, which several tests check by index.
inline std::vector<SimReceived> gf_ofKind(const std::vector<SimReceived>& all, SimReceivedKind kind) {
  std::vector<SimReceived> some;
  std::copy_if(all.begin(), all.end(), std::back_inserter(some),
               [kind](const SimReceived& m) { return m.kind == kind; });
  return some;
}

// Pitched 2 degrees, heading 90, not on the ground, at 250 knots; the angles are in degrees here,
// unlike in PoseBlock.
inline SimInitialPosition gf_airborneAt(double latitude, double longitude, double altitudeFt = 3000) {
  return SimInitialPosition{latitude, longitude, altitudeFt, 2.0, 0.0, 90.0, false, 250};
}

class EmulatedSimTest : public ::testing::Test {
 protected:
  void SetUp() override { start(gf_testScenario()); }
  void TearDown() override {
    // The connection is closed while the simulator still runs, then the simulator is stopped.
    gf_simClose(&handle);
    gf_emuStop();
  }

  // SetUp has already run this with the default scenario. A test that calls it again gets a new
  // simulator and a new connection, so definitions it added itself are gone. A failed ASSERT in
  // here returns from start() alone and does not end the calling test.
  void start(const EmuScenario& scenario, const EmuOptions& options = {}) {
    gf_simClose(&handle);
    gf_emuStart(scenario, options);
    ASSERT_TRUE(gf_simOpen("ORVA", &handle));
    gf_simSubscribeToSystemEvent(handle, evSim, "Sim");
    gf_simSubscribeToSystemEvent(handle, evAdded, "ObjectAdded");
    gf_simSubscribeToSystemEvent(handle, evRemoved, "ObjectRemoved");
    gf_simSubscribeToSystemEvent(handle, evFlightLoaded, "FlightLoaded");
    gf_simSubscribeToSystemEvent(handle, evFrame, "Frame");
    for (const char* name : {"Plane Latitude", "Plane Longitude"})
      gf_simAddDataField(handle, defPose, name, "degree", SimDataType::float64);
    for (const char* name : {"Plane Pitch degrees", "Plane Bank degrees", "Plane Heading degrees true"})
      gf_simAddDataField(handle, defPose, name, "radians", SimDataType::float64);
    gf_simAddDataField(handle, defPose, "Plane Altitude", "feet", SimDataType::float64);
    gf_simAddDataField(handle, defPose, "Vertical Speed", "feet per second", SimDataType::float64);
    gf_simAddDataField(handle, defPose, "Airspeed True", "knots", SimDataType::float64);
    // The fields of defGround follow each other without gaps: height at 0, ground altitude at 8,
    // the ground flag at 16 and the 32-byte ATC ID at 24, together 56 bytes.
    gf_simAddDataField(handle, defGround, "Plane Alt Above Ground", "feet", SimDataType::float64);
    gf_simAddDataField(handle, defGround, "Ground Altitude", "feet", SimDataType::float64);
    gf_simAddDataField(handle, defGround, "SIM ON GROUND", "Bool", SimDataType::int64);
    gf_simAddDataField(handle, defGround, "ATC ID", "", SimDataType::string32);
    for (const char* name : {"SPOILERS HANDLE POSITION", "GENERAL ENG THROTTLE LEVER POSITION:1",
                             "GENERAL ENG THROTTLE LEVER POSITION:2"})
      gf_simAddDataField(handle, defControls, name, "percent", SimDataType::float64);
    gf_simMapClientEvent(handle, navLights, "NAV_LIGHTS_SET");
    gf_simMapClientEvent(handle, flaps, "FLAPS_SET");
    // Takes the replies to the setup, such as the first Sim event, so that a test starts with an
    // empty queue, and checks that no registration was refused.
    const auto setup = gf_drain(handle);
    ASSERT_TRUE(gf_ofKind(setup, SimReceivedKind::exception).empty());
  }

  // Creates the aircraft and steps until the simulator announced it; returns its id.
  uint32_t createAnnounced(std::string_view callsign, const SimInitialPosition& position,
                           std::string_view title = "Airbus A320 KLM") {
    EXPECT_TRUE(gf_simCreateAiAircraft(handle, title, callsign, position, 104));
    // Three frames is the announcement delay of the default scenario. A scenario with a longer one
    // would make this helper fail.
    gf_emuStepFrames(3);
    const auto added = gf_ofKind(gf_drain(handle), SimReceivedKind::objectAddRemove);
    EXPECT_EQ(added.size(), 1U);
    // ASSERT cannot be used in a function that returns a value, so a failure gives 0 and the test
    // goes on. The drain above also discards the other messages that came meanwhile.
    return added.empty() ? 0 : added.front().objectId;
  }

  SimHandle handle;
};

}  // namespace tlx::test
