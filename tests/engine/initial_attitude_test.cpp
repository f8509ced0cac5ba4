// The first pose of a live aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/initial_attitude.h"

namespace tlx {
namespace {

// Airborne follows from the altitude, so altitude 0 makes a ground sample. The airspeed of 140
// comes back in the pose check.
PositionSample lf_sample(double lat, double lon, double altitude, double track = 0.0) {
  PositionSample sample;
  sample.lat = lat;
  sample.lon = lon;
  sample.altitude = altitude;
  sample.airborne = altitude > 0;
  sample.track = track;
  sample.airspeed = 140;
  return sample;
}

LiveAircraft lf_aircraft(const PositionSample& first) {
  AircraftData data;
  data.hexid = 0x484001;
  LiveAircraft aircraft(data, first, 1.7e9);
  // Set so that the test can see the initial attitude clear it.
  aircraft.nearUser = true;
  return aircraft;
}

// The sign runs against the vertical rate: a climb gives a negative pitch, a descent a positive
// one. Rates beyond -3000 and 2400 give the same pitch as those limits, and level flight gives -3
// degrees.
TEST(InitialAttitudeTest, PitchFollowsTheVerticalRateInTheAir) {
  EXPECT_NEAR(gf_targetPitchRad(-3000) / kDegreesToRadians, 2.5, 1e-12);
  EXPECT_NEAR(gf_targetPitchRad(-9000) / kDegreesToRadians, 2.5, 1e-12);
  EXPECT_NEAR(gf_targetPitchRad(2400) / kDegreesToRadians, -11.8, 1e-12);
  EXPECT_NEAR(gf_targetPitchRad(6000) / kDegreesToRadians, -11.8, 1e-12);
  EXPECT_NEAR(gf_targetPitchRad(0) / kDegreesToRadians, -3.0, 1e-12);
}

TEST(InitialAttitudeTest, PoseOfAClimbingAircraftLooksAtItsNextSample) {
  // The list is global and its exact content is compared at the end, so entries from other tests
  // have to go first.
  duplicateCheckHexids.clear();
  PositionSample first = lf_sample(52.0, 4.0, 3000, 10);
  first.verticalRate = 1200;
  first.bank = 0.1;
  LiveAircraft aircraft = lf_aircraft(first);
  aircraft.samples.push_back(lf_sample(52.0, 3.99, 3100));  // due west
  initialAttitude(&aircraft);
  const AiPositionData& pose = aircraft.pose;
  EXPECT_EQ(pose.latitude, 52.0);
  EXPECT_EQ(pose.longitude, 4.0);
  EXPECT_EQ(pose.altitude, 3000);
  EXPECT_NEAR(pose.pitch, gf_targetPitchRad(1200), 1e-12);
  EXPECT_EQ(pose.bank, 0.1);
  // The rate is per minute and the pose speed per second: 1200 / 60 = 20.
  EXPECT_EQ(pose.verticalSpeed, 20);
  EXPECT_EQ(pose.trueAirspeed, 140);
  // The track is 0, so 270 degrees can only come from the next sample. The tolerance is wide
  // because the great circle to a point on the same latitude starts slightly north of west.
  EXPECT_NEAR(pose.heading, 1.5 * std::numbers::pi, 1e-2);
  // In the air the ground heading stays at its initial value; the ground cases of the next test
  // expect it to equal the pose heading.
  EXPECT_EQ(aircraft.groundHeading, 0.0);
  EXPECT_FALSE(aircraft.nearUser);
  EXPECT_EQ(duplicateCheckHexids, (std::vector<int32_t>{0x484001}));
}

// The sources are tried in the order of the cases. The first case is parked as well, which shows
// that the kept heading wins over the stand's; its -0.5 is brought into the full circle as 2 * pi
// - 0.5.
TEST(InitialAttitudeTest, HeadingSourcesInOrder) {
  struct Case {
    const char* why;
    std::optional<double> respawnHeading;
    bool parked;
    bool nextParked;
    bool withNext;
    double heading;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"the heading kept over a respawn", -0.5, true, false, true, 2 * pi - 0.5},
      {"the stand's heading when parked", std::nullopt, true, false, true, 3.0},
      {"the track when the next sample is parked", std::nullopt, false, true, true, 270 * kDegreesToRadians},
      {"the track when there is no next sample", std::nullopt, false, false, false, 270 * kDegreesToRadians},
      {"toward the next sample", std::nullopt, false, false, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Track 270 degrees, stand heading 3.0 and the bearing 0 to the next sample all differ, so the
    // resulting heading tells which source was used.
    LiveAircraft aircraft = lf_aircraft(lf_sample(52.0, 4.0, 0, 270));
    aircraft.respawnHeading = c.respawnHeading;
    aircraft.standHeading = 3.0;
    if (c.parked) aircraft.phase = MovementPhase::PARKED;
    if (c.withNext) {
      aircraft.samples.push_back(lf_sample(52.01, 4.0, 0));  // due north
      aircraft.samples.back().parked = c.nextParked;
    }
    initialAttitude(&aircraft);
    EXPECT_NEAR(aircraft.pose.heading, c.heading, 1e-9);
    EXPECT_EQ(aircraft.groundHeading, aircraft.pose.heading);
    // These are ground samples, so the pitch is a fixed 0.6 degrees and not the -3 degrees of
    // level flight.
    EXPECT_NEAR(aircraft.pose.pitch, 0.6 * kDegreesToRadians, 1e-12);
    EXPECT_EQ(aircraft.pose.bank, 0.0);
  }
}

}  // namespace
}  // namespace tlx
