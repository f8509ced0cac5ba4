// The recognition of created objects against the stepped emulated simulator: release and
// freeze, the messages to the engine, callsigns the simulator cuts or repeats, names that
// come late, withdrawn creations, foreign objects and the ground data of AI aircraft.
#include "simlink/sim_recognition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "simlink/sim_connection.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user.h"
#include "tests/simlink/sim_link_fixture.h"

namespace tlx {
namespace {

using test::gf_takeAll;
using K = SimMessageKind;

// Has to match groundElevationFt in gf_linkScenario: expected heights above ground are worked out
// from it, such as 2000 - 10 = 1990.
constexpr double elevationFt = 10;  // of the link scenario

// Follows a created object from its announcement to the message for the engine. Recognition needs
// a reply that carries a callsign, so a test creates an object, calls requestInRange and then
// takes the messages.
class SimRecognition : public test::DispatchedLinkTest {
 protected:
  void SetUp() override {
    DispatchedLinkTest::SetUp();
    connectWithUser();
    // Empties the message list, so that a test sees only what it causes itself.
    gf_takeAll();
  }

  uint32_t created(std::string callsign, int32_t hexid, SimInitialPosition position = test::gf_nearUser()) {
    return createdAndAnnounced({position, std::move(callsign), test::knownTitle, hexid});
  }

  // The engine's request for the aircraft in range, and its replies.
  void requestInRange() {
    {
      // The lock is held for the request alone. It must be free again before the step, as the
      // frame handler skips a frame when it finds the lock taken.
      std::lock_guard lock(simConnectLock);
      ASSERT_TRUE(gf_simRequestDataByType(simConnectHandle, REQ_AI_IN_RANGE, DEF_AI_GROUND, 50000,
                                          SimObjectType::aircraft));
    }
    stepAndDispatch();
  }

  static std::vector<int32_t> added() {
    std::lock_guard lock(simConnectLock);
    return addedObjectIds;
  }
  static std::vector<PendingCreation> pending() {
    std::lock_guard lock(simConnectLock);
    return pendingCreations;
  }
  static std::vector<std::string> freezeEventsOf(uint32_t objectId) {
    std::vector<std::string> events;
    for (const EmuClientEventRecord& event : gf_emuClientEventLog())
      if (event.objectId == objectId && event.simEvent.starts_with("FREEZE"))
        events.push_back(event.simEvent);
    return events;
  }
  // A reply on an aircraft in range with the block the simulator would send.
  static SimReceived groundReply(uint32_t objectId, double altAboveGroundFt, int64_t onGround,
                                 std::string_view atcId) {
    // Builds the block by hand: height above ground at byte 0, ground altitude at 8, the on-ground
    // flag at 16 and a 32-byte callsign at 24, together 56 bytes.
    SimReceived reply;
    reply.kind = SimReceivedKind::objectDataByType;
    reply.requestId = REQ_AI_IN_RANGE;
    reply.definitionId = DEF_AI_GROUND;
    reply.objectId = objectId;
    reply.data.resize(56);
    const double groundAltitude = elevationFt;
    std::memcpy(reply.data.data(), &altAboveGroundFt, 8);
    std::memcpy(reply.data.data() + 8, &groundAltitude, 8);
    std::memcpy(reply.data.data() + 16, &onGround, 8);
    // Copies at most 31 bytes. The resize filled the block with zeros, so the last byte stays 0
    // and ends the text.
    std::memcpy(reply.data.data() + 24, atcId.data(), std::min<size_t>(atcId.size(), 31));
    return reply;
  }
};

TEST_F(SimRecognition, CreatedObjectIsReleasedAndFrozenThenPostedByItsKind) {
  // At 1990 ft above ground this aircraft is low enough for ground data, which the last part of
  // the test relies on; from gf_nearUser it would be too high.
  const SimInitialPosition low{52.31, 4.77, 2000, 0, 0, 90, false, 250};
  const SimInitialPosition parked{52.301, 4.761, 0, 0, 0, 180, true, 0};
  const uint32_t live = created("DLH1", 20001, low);
  // The trailing '*' marks a static, which is why its message is STATIC_CREATED and not
  // LIVE_CREATED.
  const uint32_t parkedStatic = created("KLM7*", 17, parked);
  // Announced objects wait in this list, in order of arrival, until a reply names them.
  EXPECT_EQ(added(), (std::vector<int32_t>{static_cast<int32_t>(live), static_cast<int32_t>(parkedStatic)}));
  const size_t releasesBefore = gf_emuReleaseLog().size();

  requestInRange();
  const auto releases = gf_emuReleaseLog();
  ASSERT_EQ(releases.size(), releasesBefore + 2);
  EXPECT_EQ(releases[releasesBefore].objectId, live);
  EXPECT_EQ(releases[releasesBefore].requestId, REQ_RELEASE_CONTROL);
  EXPECT_EQ(releases[releasesBefore + 1].objectId, parkedStatic);
  EXPECT_EQ(gf_takeAll(), (std::vector<SimMessage>{{.objectId = static_cast<int32_t>(live),
                                                    .hexidOrOnGround = 20001,
                                                    .kind = K::LIVE_CREATED,
                                                    .value2 = 2000 - elevationFt},
                                                   {.objectId = static_cast<int32_t>(parkedStatic),
                                                    .hexidOrOnGround = 17,
                                                    .kind = K::STATIC_CREATED}}));
  EXPECT_TRUE(added().empty());
  EXPECT_TRUE(pending().empty());

  // The freeze events are queued during recognition and go out with the next frame, so they can be
  // checked only after another step.
  stepAndDispatch();
  const std::vector<std::string> frozen{"FREEZE_LATITUDE_LONGITUDE_SET", "FREEZE_ALTITUDE_SET",
                                        "FREEZE_ATTITUDE_SET"};
  EXPECT_EQ(freezeEventsOf(live), frozen);
  EXPECT_EQ(freezeEventsOf(parkedStatic), frozen);
  EXPECT_EQ(gf_emuObject(live)->lastEventValues.at("FREEZE_ALTITUDE_SET"), 1);

  SCOPED_TRACE("recognised once: the next replies are ground data only");
  requestInRange();
  const auto later = gf_takeAll();
  ASSERT_EQ(later.size(), 1U) << "none for the static: its callsign ends in '*'";
  EXPECT_EQ(later[0].kind, K::AI_GROUND_DATA);
}

TEST_F(SimRecognition, ObjectNamedOnlyInALaterReplyIsStillRecognised) {
  const uint32_t id = created("DLH1", 20001);
  // A reply without a callsign can't be matched to a creation. It must neither post anything nor
  // use up the waiting entry.
  inject(groundReply(id, 2990, 0, ""));
  dispatch();
  EXPECT_TRUE(gf_takeAll().empty());
  EXPECT_EQ(added(), std::vector<int32_t>{static_cast<int32_t>(id)}) << "kept for the next reply";
  EXPECT_EQ(pending().size(), 1U);

  // This time the emulator itself answers, with the callsign, and the hexid of the pending
  // creation reaches the engine.
  requestInRange();
  const auto messages = gf_takeAll();
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].kind, K::LIVE_CREATED);
  EXPECT_EQ(messages[0].hexidOrOnGround, 20001);
}

TEST_F(SimRecognition, CallsignLongerThanTheSimulatorKeepsIsMatchedByItsFirst31Bytes) {
  struct Case {
    const char* why;
    std::string callsign;
  };
  // The lengths lie at and beyond the limit of 31 bytes. In the last case a two-byte character
  // starts at byte 31, so a plain cut would split it.
  const Case cases[] = {
      {"exactly 31 bytes", std::string(31, 'A')},
      {"40 bytes", std::string(40, 'B')},
      {"a two-byte character across the limit", std::string(30, 'C') + "\xC3\xA9" + "xyz"},
  };
  // Each case gets a hexid of its own, 20002 to 20004, so a match with an earlier case's creation
  // would be noticed.
  int32_t hexid = 20001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const uint32_t id = created(c.callsign, ++hexid);
    EXPECT_LE(gf_emuObject(id)->atcId.size(), simAtcIdBytes);
    requestInRange();
    const auto messages = gf_takeAll();
    // One message even though the aircraft of earlier cases are still in range: they have been
    // recognised, and at 2990 ft above ground they are too high to give ground data.
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].kind, K::LIVE_CREATED);
    EXPECT_EQ(messages[0].objectId, static_cast<int32_t>(id));
    EXPECT_EQ(messages[0].hexidOrOnGround, hexid);
  }
}

TEST_F(SimRecognition, CreationsOfOneCallsignAreSentOneAtATimeAndKeepTheirHexids) {
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH1", test::knownTitle, 20001});
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH1", test::knownTitle, 20002});
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH1*", test::knownTitle, 5});
  stepAndDispatch();
  // DLH1 and DLH1* are both out, since the '*' makes them different callsigns. Two pending
  // creations with the same callsign could not be told apart by name, so the second DLH1 is held
  // back.
  EXPECT_EQ(pending().size(), 2U) << "the second DLH1 waits";
  {
    std::lock_guard lock(simConnectLock);
    ASSERT_EQ(creationList.size(), 1U);
    EXPECT_EQ(creationList[0].hexid, 20002);
  }
  stepAndDispatch(3);
  // Index 0 is the user's aircraft; the created objects follow in the order they were sent, the
  // static at index 2.
  const uint32_t first = gf_emuObjects()[1].id;
  requestInRange();
  // With the first DLH1 recognised, its callsign is free and the waiting request can go out. The
  // three frames after this bring its announcement.
  stepAndDispatch();
  stepAndDispatch(3);
  const uint32_t second = gf_emuObjects().back().id;
  requestInRange();

  const auto messages = gf_takeAll();
  std::vector<std::pair<int32_t, int32_t>> objectAndHexid;
  for (const SimMessage& m : messages)
    if (m.kind != K::AI_GROUND_DATA) objectAndHexid.emplace_back(m.objectId, m.hexidOrOnGround);
  const int32_t staticId = static_cast<int32_t>(gf_emuObjects()[2].id);
  // In order of recognition: the static comes before the second DLH1, although it was queued after
  // it.
  EXPECT_EQ(objectAndHexid,
            (std::vector<std::pair<int32_t, int32_t>>{
                {static_cast<int32_t>(first), 20001}, {staticId, 5}, {static_cast<int32_t>(second), 20002}}));
  EXPECT_TRUE(pending().empty());
}

TEST_F(SimRecognition, WithdrawnCreationIsDroppedUnsentOrRemovedWhenItAppears) {
  SCOPED_TRACE("not sent yet: dropped");
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH1", test::knownTitle, 20001});
  // Returns true as long as there is something to withdraw, whether still queued or already sent.
  EXPECT_TRUE(gf_withdrawCreation(20001));
  const size_t objectsBefore = gf_emuObjects().size();
  // One frame to send and three to announce, so a request that had slipped through would show up
  // as a new object.
  stepAndDispatch(4);
  EXPECT_EQ(gf_emuObjects().size(), objectsBefore);
  EXPECT_FALSE(gf_withdrawCreation(20001)) << "nothing left to withdraw";

  SCOPED_TRACE("sent: removed as soon as it is recognised, and never reported");
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH2", test::knownTitle, 20002});
  stepAndDispatch();
  EXPECT_TRUE(gf_withdrawCreation(20002));
  // Once the call is out it can't be taken back. The entry stays, marked as withdrawn, so that the
  // object can be recognised and removed when it appears.
  ASSERT_EQ(pending().size(), 1U);
  EXPECT_TRUE(pending()[0].withdrawn);
  stepAndDispatch(3);
  const uint32_t id = gf_emuObjects().back().id;
  requestInRange();
  EXPECT_TRUE(gf_takeAll().empty());
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(logged("DLH2 appeared after its creation was withdrawn, oid: " + std::to_string(id) +
                   ", hexid: 20002: removed"),
            1);
  stepAndDispatch();
  // Recognition only queues the removal; the call itself goes out with the frame just stepped.
  EXPECT_TRUE(gf_emuObject(id)->removing) << "removed on the next frame";
  EXPECT_TRUE(freezeEventsOf(id).empty());
}

TEST_F(SimRecognition, WithdrawnCreationNeitherBlocksItsCallsignNorIsReportedWhenRefused) {
  SCOPED_TRACE("a refusal of a withdrawn creation posts nothing");
  gf_queueSpawnRequest({test::gf_nearUser(), "XXX1", "No such title", 20009});
  stepAndDispatch();
  // Withdrawn after the call was sent but before its refusal is handled, so the refusal meets an
  // entry already marked.
  gf_withdrawCreation(20009);
  stepAndDispatch();
  EXPECT_TRUE(gf_takeAll().empty());
  EXPECT_TRUE(pending().empty());

  SCOPED_TRACE("a new creation of the callsign goes out; one object is kept, the other removed");
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH1", test::knownTitle, 20001});
  stepAndDispatch();
  gf_withdrawCreation(20001);
  gf_queueSpawnRequest({test::gf_nearUser(), "DLH1", test::knownTitle, 20001});
  stepAndDispatch();
  // The withdrawn entry doesn't hold back its callsign, so the new request was sent beside it,
  // with the same callsign and hexid.
  EXPECT_EQ(pending().size(), 2U);
  stepAndDispatch(3);
  const auto objects = gf_emuObjects();
  ASSERT_EQ(objects.size(), 3U);
  requestInRange();
  // The two objects carry the same callsign, so it doesn't matter which request made which. The
  // first one recognised serves the creation still wanted, and the second falls to the withdrawn
  // entry and is removed.
  EXPECT_EQ(gf_takeAll(), (std::vector<SimMessage>{{.objectId = static_cast<int32_t>(objects[1].id),
                                                    .hexidOrOnGround = 20001,
                                                    .kind = K::LIVE_CREATED,
                                                    .value2 = 3000 - elevationFt}}));
  stepAndDispatch();
  EXPECT_FALSE(gf_emuObject(objects[1].id)->removing);
  EXPECT_TRUE(gf_emuObject(objects[2].id)->removing);
  EXPECT_TRUE(pending().empty());
}

TEST_F(SimRecognition, ForeignObjectsAreOnlyLoggedAndTheSimulatorsOwnOncePerRun) {
  const uint32_t foreign =
      gf_emuAddForeignObject("Other Tool Plane", "N12345", SimObjectType::aircraft, test::gf_nearUser());
  gf_emuAddForeignObject("Asobo traffic", "AS-GEN", SimObjectType::aircraft, test::gf_nearUser());
  gf_emuAddForeignObject("Asobo traffic", "AS-GEN", SimObjectType::aircraft, test::gf_nearUser());
  stepAndDispatch(3);
  requestInRange();
  EXPECT_TRUE(gf_takeAll().empty());
  // Objects without a matching creation give the engine no message, only a log line with the
  // height of 3000 - 10 = 2990 ft.
  EXPECT_EQ(logged("just spawned, but not by ORVA, oid: " + std::to_string(foreign) +
                   ", callsign 'N12345', altaboveGnd:2990 ft, onground:0, gnd_alt:10 ft"),
            1);
  const auto lines = log.lines();
  // The emulator numbers its objects one after another, so the first AS-GEN aircraft has the id
  // after the foreign one. The second is not logged at all.
  const std::string asGen = "Spawned by Asobo, oid: " + std::to_string(foreign + 1) +
                            ", callsign AS-GEN, altaboveGnd:2990 ft, onground:0, gnd_alt:10 ft";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), asGen), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " This message will be logged only once..."), 1);

  gf_resetRecognition();
  gf_emuAddForeignObject("Asobo traffic", "AS-GEN", SimObjectType::aircraft, test::gf_nearUser());
  stepAndDispatch(3);
  requestInRange();
  const auto again = log.lines();
  // The log covers the whole test, so 2 means one notice before the reset and one after it.
  EXPECT_EQ(std::count(again.begin(), again.end(), " This message will be logged only once..."), 2)
      << "armed again by the run reset";
}

TEST_F(SimRecognition, GroundDataIsPostedForNamedAircraftNearTheGround) {
  struct Case {
    const char* why;
    double altAboveGroundFt;
    int64_t onGround;
    std::string atcId;
    bool posted;
  };
  // The height limit lies somewhere from 2500 ft, which is still posted, to below 3000 ft, which
  // is not. The last two cases are on the ground and fail on their callsign alone.
  const Case cases[] = {
      {"on the ground", 0.5, 1, "N1", true},   {"2500 ft above", 2500, 0, "N2", true},
      {"3000 ft above", 3000, 0, "N3", false}, {"a static's callsign", 0.5, 1, "KLM7*", false},
      {"no callsign", 0.5, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    inject(groundReply(4242, c.altAboveGroundFt, c.onGround, c.atcId));
    // The same block under the user's object id. Since exactly one message is expected for a
    // posted case, a reply let through for the user would fail the comparison.
    inject(groundReply(userObjectId.load(), c.altAboveGroundFt, c.onGround, c.atcId));
    dispatch();
    const auto messages = gf_takeAll();
    if (!c.posted) {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    EXPECT_EQ(messages, (std::vector<SimMessage>{{.objectId = 4242,
                                                  .hexidOrOnGround = static_cast<int32_t>(c.onGround),
                                                  .kind = K::AI_GROUND_DATA,
                                                  .value1 = elevationFt,
                                                  .value2 = c.altAboveGroundFt}}))
        << "never for the user's own aircraft";
  }
}

TEST_F(SimRecognition, RemovedObjectIsNoLongerAwaited) {
  const uint32_t id = created("DLH1", 20001);
  // The reply without a callsign leaves the object waiting, the state in which the removal has to
  // find it.
  inject(groundReply(id, 2990, 0, ""));
  dispatch();
  ASSERT_EQ(added().size(), 1U);
  gf_queueRemoval(static_cast<int32_t>(id));
  stepAndDispatch();
  // The simulator announces the removal some frames after the call; that announcement clears the
  // waiting id and posts OBJECT_REMOVED.
  stepAndDispatch(2);
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(gf_takeAll(),
            (std::vector<SimMessage>{{.objectId = static_cast<int32_t>(id), .kind = K::OBJECT_REMOVED}}));
}

}  // namespace
}  // namespace tlx
