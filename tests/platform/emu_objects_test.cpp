// The emulated simulator's AI objects: creation, data by type, set data, client events,
// releases, flight plans and removal, with the exceptions a simulator raises.
#include <gtest/gtest.h>

#include <numbers>

#include "tests/platform/emu_fixture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {
namespace {

using Kind = SimReceivedKind;

class EmuObjects : public EmulatedSimTest {};

TEST_F(EmuObjects, CreationIsAnsweredWithItsIdAndAnnouncedAfterTheDelay) {
  ASSERT_TRUE(gf_simCreateAiAircraft(handle, "Airbus A320 KLM", "KLM1234", gf_airborneAt(52.31, 4.77), 104));
  // The id arrives without a step, before the simulator announces the object, and the request id
  // 104 links it to the call.
  const auto assigned = gf_drain(handle);
  ASSERT_EQ(assigned.size(), 1U);
  EXPECT_EQ(assigned[0].kind, Kind::assignedObjectId);
  EXPECT_EQ(assigned[0].requestId, 104U);
  const uint32_t id = assigned[0].objectId;
  // The user's own object is the first in the list.
  EXPECT_GT(id, gf_emuObjects().front().id) << "AI ids lie above the user's";

  // Two frames bring nothing and the third brings the announcement, which fixes the delay at
  // exactly three.
  gf_emuStepFrames(2);
  EXPECT_TRUE(gf_ofKind(gf_drain(handle), Kind::objectAddRemove).empty());
  gf_emuStepFrames(1);
  const auto added = gf_ofKind(gf_drain(handle), Kind::objectAddRemove);
  ASSERT_EQ(added.size(), 1U);
  // The event carries the id that the client chose when it subscribed, not a number of the
  // simulator's.
  EXPECT_EQ(added[0].eventId, evAdded);
  EXPECT_EQ(added[0].objectId, id);
  EXPECT_EQ(added[0].objectType, SimObjectType::aircraft);

  const auto object = gf_emuObject(id);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->title, "Airbus A320 KLM");
  EXPECT_EQ(object->atcId, "KLM1234");
  EXPECT_DOUBLE_EQ(object->pose.altitudeFt, 3000);
  // The position was given in degrees while the object holds radians: heading 90 becomes pi/2 and
  // pitch 2 becomes 2 * pi / 180.
  EXPECT_NEAR(object->pose.headingRad, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(object->pose.pitchRad, 2 * std::numbers::pi / 180, 1e-12);
  EXPECT_FALSE(object->onGround);
  EXPECT_TRUE(object->poseHistory.empty()) << "no client has set a pose yet";
}

TEST_F(EmuObjects, OnGroundCreationRestsOnTheFlatGroundAndReportsIt) {
  // Altitude and pitch are given as 0, but an object created on the ground takes neither: it gets
  // 10 + 9 = 19 ft and the resting pitch of its title.
  SimInitialPosition parked{52.301, 4.761, 0, 0, 0, 180, true, 0};
  // Longer than the ATC ID field, to show that a callsign is cut and not refused.
  const std::string longCallsign(40, 'C');
  const uint32_t id = createAnnounced(longCallsign, parked);
  const auto object = gf_emuObject(id);
  ASSERT_TRUE(object);
  EXPECT_DOUBLE_EQ(object->pose.altitudeFt, elevationFt + klmCgFt);
  EXPECT_DOUBLE_EQ(object->pose.pitchRad, klmPitchRad);
  EXPECT_EQ(object->atcId, std::string(31, 'C')) << "the ATC ID holds 31 bytes";

  // The parked aircraft is roughly 130 m from the user, well inside the 1000 m.
  gf_simRequestDataByType(handle, 101, defGround, 1000, SimObjectType::aircraft);
  gf_emuStepFrames(1);
  const auto replies = gf_ofKind(gf_drain(handle), Kind::objectDataByType);
  // The user's aircraft answers as well and comes first, so the AI aircraft is the second reply.
  ASSERT_EQ(replies.size(), 2U);
  const SimReceived& ai = replies[1];
  EXPECT_EQ(ai.objectId, id);
  ASSERT_EQ(ai.data.size(), 56U);
  // The height above ground is 19 - 10 = 9 ft, so an aircraft at rest reports the height of its
  // centre and not 0.
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(ai, 0), klmCgFt);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(ai, 8), elevationFt);
  EXPECT_EQ(gf_simDataInt64(ai, 16), 1);
  // The field is 32 bytes wide, of which 31 hold text and the last one ends it.
  EXPECT_EQ(gf_simDataString(ai, 24, 32), std::string(31, 'C'));
}

TEST_F(EmuObjects, RefusedCreationsNameTheirPacketAndCreateNothing) {
  struct Case {
    const char* why;
    int maxObjects;
    const char* title;
    SimExceptionCode code;
  };
  for (const Case& c :
       {Case{"title not installed", 10, "Fokker 100 Unknown", SimExceptionCode::createObjectFailed},
        Case{"empty title", 10, "", SimExceptionCode::createObjectFailed},
        Case{"object limit reached", 1, "Airbus A320 KLM", SimExceptionCode::tooManyObjects}}) {
    SCOPED_TRACE(c.why);
    EmuScenario scenario = gf_testScenario();
    scenario.maxObjects = c.maxObjects;
    // Each case restarts the simulator, so objects and messages of the case before cannot leak in.
    start(scenario);
    // Takes the single slot. That this creation succeeds with a limit of 1 shows that the user's
    // object does not count towards the limit.
    if (c.maxObjects == 1) createAnnounced("KLM1", gf_airborneAt(52.31, 4.77));
    const size_t objectsBefore = gf_emuObjects().size();
    ASSERT_TRUE(gf_simCreateAiAircraft(handle, c.title, "XXX9", gf_airborneAt(52.32, 4.77), 104));
    uint32_t packet = 0;
    // Must be read straight after the creation, because the next request sent would replace it.
    // The exception names this packet in sendId, which is how a client finds the call that failed.
    ASSERT_TRUE(gf_simLastSentPacketId(handle, &packet));
    // Longer than the three-frame delay, so a wrongly created object would have been announced by
    // now.
    gf_emuStepFrames(5);
    const auto received = gf_drain(handle);
    const auto exceptions = gf_ofKind(received, Kind::exception);
    ASSERT_EQ(exceptions.size(), 1U);
    EXPECT_EQ(exceptions[0].exception, c.code);
    EXPECT_EQ(exceptions[0].sendId, packet);
    EXPECT_TRUE(gf_ofKind(received, Kind::assignedObjectId).empty());
    EXPECT_TRUE(gf_ofKind(received, Kind::objectAddRemove).empty());
    EXPECT_EQ(gf_emuObjects().size(), objectsBefore);
  }
}

TEST_F(EmuObjects, DataByTypeCoversTheAircraftWithinTheRadius) {
  // 0.01 degree of latitude is about 1112 m.
  const uint32_t near = createAnnounced("NEAR1", gf_airborneAt(52.31, 4.76));
  // From the user at 52.30 the three aircraft are about 1.1, 11 and 56 km away, so a radius of
  // 20000 m takes the first two and leaves out the third.
  const uint32_t middle = createAnnounced("MID1", gf_airborneAt(52.40, 4.76));
  createAnnounced("FAR1", gf_airborneAt(52.80, 4.76));
  // The tug stands about 11 m from the user. Its type alone keeps it out of the aircraft request.
  gf_emuAddForeignObject("Pushback Tug", "", SimObjectType::groundVehicle,
                         {52.3001, 4.76, 0, 0, 0, 0, true, 0});
  // Lets the tug's announcement pass, so that the drain below leaves a clean queue.
  gf_emuStepFrames(3);
  gf_drain(handle);

  gf_simRequestDataByType(handle, 101, defGround, 20000, SimObjectType::aircraft);
  EXPECT_TRUE(gf_ofKind(gf_drain(handle), Kind::objectDataByType).empty())
      << "answered on the simulator's time, not inside the call";
  gf_emuStepFrames(1);
  const auto replies = gf_ofKind(gf_drain(handle), Kind::objectDataByType);
  ASSERT_EQ(replies.size(), 3U);
  EXPECT_EQ(replies[0].objectId, gf_emuObjects().front().id) << "the user first";
  EXPECT_EQ(replies[1].objectId, near);
  EXPECT_EQ(replies[2].objectId, middle);
  for (uint32_t i = 0; i < 3; ++i) {
    // Entries count from 1, so a reply is the last one when entryNumber equals outOf.
    EXPECT_EQ(replies[i].entryNumber, i + 1);
    EXPECT_EQ(replies[i].outOf, 3U);
    EXPECT_EQ(replies[i].requestId, 101U);
  }
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(replies[1], 0), 3000 - elevationFt);
  EXPECT_EQ(gf_simDataInt64(replies[1], 16), 0);

  gf_simRequestDataByType(handle, 101, defGround, 20000, SimObjectType::groundVehicle);
  gf_emuStepFrames(1);
  EXPECT_EQ(gf_ofKind(gf_drain(handle), Kind::objectDataByType).size(), 1U);
  // A radius of 0 still finds the user, whose distance to itself is 0.
  gf_simRequestDataByType(handle, 101, defGround, 0, SimObjectType::user);
  gf_emuStepFrames(1);
  EXPECT_EQ(gf_ofKind(gf_drain(handle), Kind::objectDataByType).size(), 1U);
}

TEST_F(EmuObjects, SetDataStoresPosesAndControlsAndRefusesBadBlocks) {
  const uint32_t id = createAnnounced("KLM1", gf_airborneAt(52.31, 4.77));
  gf_simSetObjectData(handle, defPose, id, PoseBlock{52.32, 4.78, -0.02, 0.1, 1.5, 2500, -10, 240});
  // The step puts a frame between the two poses, so that their times in the history differ.
  gf_emuStepFrames(1);
  gf_simSetObjectData(handle, defPose, id, PoseBlock{52.33, 4.79, -0.01, 0.0, 1.6, 2400, -10, 230});
  // Follows the order of defControls: spoilers, then the throttles of engines 1 and 2.
  const double controls[3] = {100, -100, -100};
  gf_simSetObjectData(handle, defControls, id, controls);

  // Refused: a block of the wrong size, an unknown object, an unknown definition.
  const double shortBlock[2] = {1, 2};
  // Sends 16 bytes for a definition of 64. The block is refused as a whole, and its two values do
  // not reach the pose.
  gf_simSetObjectData(handle, defPose, id, shortBlock);
  uint32_t sizePacket = 0;
  ASSERT_TRUE(gf_simLastSentPacketId(handle, &sizePacket));
  gf_simSetObjectData(handle, defPose, 4242, PoseBlock{});
  gf_simSetObjectData(handle, 77, id, PoseBlock{});
  // No step is needed: set data is checked when it is sent, so the exceptions are already waiting
  // in the order of the calls.
  const auto exceptions = gf_ofKind(gf_drain(handle), Kind::exception);
  ASSERT_EQ(exceptions.size(), 3U);
  EXPECT_EQ(exceptions[0].exception, SimExceptionCode::invalidDataSize);
  EXPECT_EQ(exceptions[0].sendId, sizePacket);
  EXPECT_EQ(exceptions[1].exception, SimExceptionCode::unrecognizedId);
  EXPECT_EQ(exceptions[2].exception, SimExceptionCode::unrecognizedId);

  const auto object = gf_emuObject(id);
  ASSERT_TRUE(object);
  // Just the two accepted poses are recorded; the refused blocks leave no trace in the history.
  ASSERT_EQ(object->poseHistory.size(), 2U);
  EXPECT_DOUBLE_EQ(object->poseHistory[0].latitudeDeg, 52.32);
  EXPECT_DOUBLE_EQ(object->poseHistory[0].headingRad, 1.5);
  EXPECT_DOUBLE_EQ(object->poseHistory[0].pitchRad, -0.02);
  EXPECT_NEAR(object->poseHistory[0].verticalSpeedFps, -10, 1e-9);
  EXPECT_DOUBLE_EQ(object->poseHistory[1].altitudeFt, 2400);
  EXPECT_GT(object->poseHistory[1].timeS, object->poseHistory[0].timeS);
  EXPECT_DOUBLE_EQ(object->pose.longitudeDeg, 4.79);
  EXPECT_DOUBLE_EQ(object->spoilersPercent, 100);
  EXPECT_DOUBLE_EQ(object->throttle2Percent, -100);
  EXPECT_TRUE(gf_emuObjects().front().poseHistory.empty()) << "nothing was written to the user";
}

TEST_F(EmuObjects, ClientEventsAndReleasesAreLoggedInOrder) {
  const uint32_t id = createAnnounced("KLM1", gf_airborneAt(52.31, 4.77));
  gf_simReleaseAiControl(handle, id, 103);
  gf_simTransmitClientEvent(handle, id, flaps, 3072, 301);
  // Releasing again is no error: both calls are logged and neither raises an exception.
  gf_simReleaseAiControl(handle, id, 103);
  gf_simTransmitClientEvent(handle, id, navLights, 1, 301);
  gf_simTransmitClientEvent(handle, id, navLights, 0, 301);
  // The unmapped event fails in the call itself. It reaches no object and adds no exception, which
  // is why three and not four are counted below.
  EXPECT_FALSE(gf_simTransmitClientEvent(handle, id, 99, 1, 301)) << "never mapped";
  gf_simTransmitClientEvent(handle, 4242, navLights, 1, 301);
  gf_simReleaseAiControl(handle, 4242, 103);
  gf_simReleaseAiControl(handle, simUserObject, 103);

  const auto log = gf_emuClientEventLog();
  // Of the six transmits, the unmapped event and the unknown object drop out; the flaps and the
  // two light events above reach the aircraft, while the log keeps the order of the calls.
  ASSERT_EQ(log.size(), 3U);
  EXPECT_EQ(log[0].simEvent, "FLAPS_SET");
  EXPECT_EQ(log[0].value, 3072);
  EXPECT_EQ(log[1].simEvent, "NAV_LIGHTS_SET");
  EXPECT_EQ(log[2].value, 0);
  for (const auto& entry : log) {
    EXPECT_EQ(entry.objectId, id);
    EXPECT_EQ(entry.groupId, 301U);
  }
  const auto releases = gf_emuReleaseLog();
  ASSERT_EQ(releases.size(), 2U);
  EXPECT_EQ(releases[1].objectId, id);
  EXPECT_EQ(releases[1].requestId, 103U);
  const auto object = gf_emuObject(id);
  EXPECT_TRUE(object->aiReleased);
  // The object remembers the latest value per event, so the 0 has replaced the 1 sent before it.
  EXPECT_EQ(object->lastEventValues.at("NAV_LIGHTS_SET"), 0);

  // In call order: the event to the unknown object, its release, and the release of the user,
  // which exists but is not an AI object.
  const auto exceptions = gf_ofKind(gf_drain(handle), Kind::exception);
  ASSERT_EQ(exceptions.size(), 3U);
  EXPECT_EQ(exceptions[0].exception, SimExceptionCode::unrecognizedId);
  EXPECT_EQ(exceptions[1].exception, SimExceptionCode::unrecognizedId);
  EXPECT_EQ(exceptions[2].exception, SimExceptionCode::operationInvalidForObjectType);
}

TEST_F(EmuObjects, FlightPlanNeedsAReadablePlanFileAndAnAiObject) {
  TempFolder folder;
  // The lone quote after the root's opening tag is plain character data, which XML allows, so this
  // plan must be accepted.
  writeFile(
      folder / "10.pln",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"AceXML\" version=\"4,3\">\"\n"
      "<FlightPlan.FlightPlan>\n<FPType>IFR</FPType>\n<DepartureID>AMS</DepartureID>\n"
      "<DestinationID>LHR</DestinationID>\n</FlightPlan.FlightPlan>\n</SimBase.Document>\n");
  // This one leaves its elements open, so it does not parse, while other.xml parses but has the
  // wrong root.
  writeFile(folder / "broken.pln", "<SimBase.Document><FlightPlan.FlightPlan>");
  writeFile(folder / "other.xml", "<root><FlightPlan.FlightPlan/></root>");
  const uint32_t id = createAnnounced("KLM1", gf_airborneAt(52.31, 4.77));
  struct Case {
    const char* why;
    uint32_t object;
    std::string path;
    std::optional<SimExceptionCode> code;
  };
  for (const Case& c :
       {Case{"good plan", id, (folder / "10.pln").string(), std::nullopt},
        Case{"missing file", id, (folder / "none.pln").string(), SimExceptionCode::loadFlightPlanFailed},
        Case{"not XML", id, (folder / "broken.pln").string(), SimExceptionCode::loadFlightPlanFailed},
        Case{"not a plan", id, (folder / "other.xml").string(), SimExceptionCode::loadFlightPlanFailed},
        Case{"unknown object", 4242, (folder / "10.pln").string(), SimExceptionCode::unrecognizedId},
        Case{"the user", simUserObject, (folder / "10.pln").string(),
             SimExceptionCode::operationInvalidForObjectType}}) {
    SCOPED_TRACE(c.why);
    // The call answers true even for a plan that will be refused, because it was sent. The refusal
    // comes as an exception carrying the packet's id.
    ASSERT_TRUE(gf_simSetAiFlightPlan(handle, c.object, c.path, 110));
    uint32_t packet = 0;
    ASSERT_TRUE(gf_simLastSentPacketId(handle, &packet));
    const auto exceptions = gf_ofKind(gf_drain(handle), Kind::exception);
    ASSERT_EQ(exceptions.size(), c.code ? 1U : 0U);
    if (c.code) {
      EXPECT_EQ(exceptions[0].exception, *c.code);
      EXPECT_EQ(exceptions[0].sendId, packet);
    }
  }
  // Three refused plans were sent to the same aircraft after the good one, so the path would
  // differ if a refusal overwrote it.
  EXPECT_EQ(gf_emuObject(id)->flightPlanPath, (folder / "10.pln").string()) << "refusals keep the good plan";
}

TEST_F(EmuObjects, RemovalIsAnsweredByObjectRemovedOnce) {
  const uint32_t id = createAnnounced("KLM1", gf_airborneAt(52.31, 4.77));
  gf_simRemoveAiObject(handle, id, 105);
  gf_emuStepFrames(1);
  // Removal takes two frames, and this request falls between them. It must neither restart the
  // wait nor lead to a second announcement.
  gf_simRemoveAiObject(handle, id, 105);  // asked again while it goes
  EXPECT_TRUE(gf_ofKind(gf_drain(handle), Kind::objectAddRemove).empty());
  gf_emuStepFrames(1);
  const auto removed = gf_ofKind(gf_drain(handle), Kind::objectAddRemove);
  ASSERT_EQ(removed.size(), 1U);
  EXPECT_EQ(removed[0].eventId, evRemoved);
  EXPECT_EQ(removed[0].objectId, id);
  EXPECT_FALSE(gf_emuObject(id));
  // Gives a late second announcement time to show up.
  gf_emuStepFrames(5);
  EXPECT_TRUE(gf_ofKind(gf_drain(handle), Kind::objectAddRemove).empty());

  // Now the object is gone, so the same request that passed during the removal is an unknown id.
  gf_simRemoveAiObject(handle, id, 105);
  gf_simRemoveAiObject(handle, simUserObject, 105);
  const auto exceptions = gf_ofKind(gf_drain(handle), Kind::exception);
  ASSERT_EQ(exceptions.size(), 2U);
  EXPECT_EQ(exceptions[0].exception, SimExceptionCode::unrecognizedId);
  EXPECT_EQ(exceptions[1].exception, SimExceptionCode::operationInvalidForObjectType);
  // The user's object is all that is left.
  EXPECT_EQ(gf_emuObjects().size(), 1U);
}

TEST_F(EmuObjects, ForeignObjectsAreAnnouncedButNotTraced) {
  const uint32_t id = gf_emuAddForeignObject("Asobo A320", "AS-GEN", SimObjectType::aircraft,
                                             gf_airborneAt(52.35, 4.80, 5000));
  // Foreign objects wait the same three frames as the client's own before they are announced.
  gf_emuStepFrames(3);
  const auto added = gf_ofKind(gf_drain(handle), Kind::objectAddRemove);
  ASSERT_EQ(added.size(), 1U);
  EXPECT_EQ(added[0].objectId, id);
  // 0 stands for an object that no connection created.
  EXPECT_EQ(gf_emuObject(id)->creatorConnection, 0U);
  EXPECT_TRUE(gf_emuTraceLines().empty()) << "the trace shows what the program sent";
}

}  // namespace
}  // namespace tlx::test
