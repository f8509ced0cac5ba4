// The plain ground motion: an aircraft on the ground follows its ground samples and starts
// its rotation when its take-off run reaches an airborne sample.
#include "engine/ground_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geodesy.h"
#include "engine/air_motion.h"
#include "engine/motion_rules.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::MotionRun;

const GeoPoint kStart{52.3, 4.76};

// The route goes 200 m north, then 200 m east. It checks that the switch from the air clears the
// bank and the old turn, and that the turn east only begins after the corner.
TEST(GroundStandIn, ATaxiingAircraftFollowsItsSamplesAndTurnsTowardEach) {
  const GeoPoint corner = test::offsetMetres(kStart, 0, 200);
  const GeoPoint end = test::offsetMetres(corner, 90, 200);
  // The phase is FLYING although the sample is on the ground, so the first tick has to make the
  // change to TAXI.
  LiveAircraft aircraft = test::activeAircraft(
      AircraftCategory::Large, test::airSample(kStart.latitude, kStart.longitude, 0, 15, 0, 1000),
      MovementPhase::FLYING);
  aircraft.headingRate = 0.01;  // left over from the air
  aircraft.pose.bank = 0.1;
  // 200 m at 15 kt takes about 25.92 s, which is 2592 ticks at 100 ticks a second; time and
  // distance therefore fit the reported speed.
  aircraft.samples.push_back(test::airSample(corner.latitude, corner.longitude, 0, 15, 0, 1000 + 2592));
  aircraft.samples.push_back(test::airSample(end.latitude, end.longitude, 0, 15, 90, 1000 + 2 * 2592));
  MotionRun run(std::move(aircraft), 1000);
  run.tick();
  EXPECT_EQ(run.aircraft().phase, MovementPhase::TAXI);
  EXPECT_EQ(run.aircraft().pose.bank, 0);
  EXPECT_EQ(run.aircraft().pose.pitch, run.aircraft().staticPitch);
  // Read after the first tick, when the front sample is the corner the aircraft is heading for;
  // the position check below relies on this.
  const int32_t cornerDue = run.aircraft().samples.front().time;
  run.runUntil(cornerDue);
  EXPECT_LT(gf_distanceNm(gf_positionOf(run.aircraft().pose), corner), 1e-6);
  EXPECT_NEAR(run.aircraft().pose.heading, 0, 1e-9) << "no turn left over from the air";
  run.runUntil(run.aircraft().samples.back().time);
  // The tolerance is in nautical miles: 1e-4 is about 19 cm, against about 2 mm at the corner. The
  // heading may be off by 0.01 radians, roughly half a degree.
  EXPECT_LT(gf_distanceNm(gf_positionOf(run.aircraft().pose), end), 1e-4);
  EXPECT_NEAR(run.aircraft().pose.heading, 90 * kDegreesToRadians, 0.01);
  for (const test::TickRecord& record : run.ticks())
    ASSERT_TRUE(record.sent && gf_poseIsFinite(record.after));
}

TEST(GroundStandIn, TheTakeOffRunRotatesAtTheFirstAirborneSample) {
  LiveAircraft aircraft = test::activeAircraft(
      AircraftCategory::Large, test::airSample(kStart.latitude, kStart.longitude, 0, 120, 0, 1000),
      MovementPhase::TAXI);
  aircraft.takeOffRun = true;
  const GeoPoint liftOff = test::offsetMetres(kStart, 0, 600);
  // 600 m in 900 ticks is about 130 kt, between the 120 and 150 kt of the two samples, so the run
  // is plausible.
  aircraft.samples.push_back(test::airSample(liftOff.latitude, liftOff.longitude, 100, 150, 0, 1900));
  MotionRun run(std::move(aircraft), 1000);
  run.tick();
  EXPECT_EQ(run.aircraft().phase, MovementPhase::TAKE_OFF);
  // The countdown starts at the rotation ticks, and the tick that begins the rotation has already
  // used one of them.
  EXPECT_EQ(run.aircraft().groundContactCount, run.aircraft().rotationTicks - 1);
  EXPECT_FALSE(run.aircraft().onGround) << "rotating";
}

TEST(BirthHook, ABufferAircraftIsLeftToTheBirthLogic) {
  // Built with the constructor and not with activeAircraft, so the aircraft is still waiting for
  // its birth.
  LiveAircraft aircraft(test::motionData(AircraftCategory::Large), test::airSample(52, 4, 3000, 200, 0, 100),
                        1.7e9);
  MotionContext context;
  EXPECT_FALSE(updateLiveAc(&aircraft, &context)) << "no birth logic: it waits";
  // The hook runs inside updateLiveAc. It marks the aircraft dropped, and the call then returns
  // true where it returned false without a hook; no pose is sent in that case.
  context.birth = [](LiveAircraft* waiting, MotionContext*) { waiting->dropped = true; };
  EXPECT_TRUE(updateLiveAc(&aircraft, &context));
  EXPECT_FALSE(context.requests.sendPose);
}

}  // namespace
}  // namespace tlx
