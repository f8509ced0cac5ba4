// Registration of the simulator identifiers on a connection, checked against the emulator.
#include "simlink/sim_identifiers.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>

#include "platform/simconnect/emulator.h"

namespace tlx {
namespace {

// Works on a connection of its own, without the link's shared handle or dispatch procedure, so
// only the registration and the raw calls are under test.
class SimIdentifiers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are picked to be told apart when read back. With the ground at 12 ft and the user
    // at 2012 ft, for instance, the height above ground must read 2000.
    EmuScenario scenario;
    scenario.groundElevationFt = 12;
    scenario.userTitle = "Airbus A320 Neo FlyByWire";
    scenario.userModel = "A20N";
    scenario.userLights = 5;
    scenario.userTrack = {EmuTrackPoint{0, 52.30, 4.76, 2012, 90, 250, false, -2.0, 10.0}};
    scenario.titles = {{"Airbus A320 KLM", 9.0, 0.01}};
    gf_emuStart(scenario);
    ASSERT_TRUE(gf_simOpen("ORVA", &handle));
  }
  void TearDown() override {
    // The connection is closed before the emulator behind it is stopped.
    gf_simClose(&handle);
    gf_emuStop();
  }

  // Registers and checks that the simulator refused nothing.
  EmuConnectionView setUp() {
    // Tests call setUp themselves, unlike SetUp, which GoogleTest runs. The registration is judged
    // by what comes back: refusals arrive as exception messages, so they show up only after a
    // dispatch.
    setupSimConnectDefinitions(handle);
    std::vector<SimReceived> refusals;
    gf_simDispatch(handle, [&](const SimReceived& m) {
      if (m.kind == SimReceivedKind::exception) refusals.push_back(m);
    });
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(refusals.empty()) << "the first refused packet: " << refusals.front().sendId;
    // The newest connection is the last in the list, which matters to the test that opens a second
    // one.
    return gf_emuConnections().back();
  }

  // Asks for the block once and takes the reply from the same dispatch; no frame has to be stepped
  // in between. The check on the request id catches a reply that did not come.
  SimReceived userData(RequestId request, DataDefinitionId definition) {
    gf_simRequestUserData(handle, request, definition, SimPeriod::once);
    SimReceived reply;
    gf_simDispatch(handle, [&](const SimReceived& m) {
      if (m.kind == SimReceivedKind::objectData) reply = m;
    });
    EXPECT_EQ(reply.requestId, request);
    return reply;
  }

  SimHandle handle;
};

TEST_F(SimIdentifiers, RegistersEverythingInTheFixedOrder) {
  const EmuConnectionView view = setUp();

  // The frame event 204 is subscribed last, after 205, so the list isn't in the order of the ids.
  std::vector<std::pair<uint32_t, std::string>> subscriptions;
  for (const auto& s : view.subscriptions) subscriptions.emplace_back(s.clientEventId, s.systemEvent);
  EXPECT_EQ(subscriptions, (std::vector<std::pair<uint32_t, std::string>>{{201, "Sim"},
                                                                          {202, "ObjectAdded"},
                                                                          {203, "ObjectRemoved"},
                                                                          {205, "FlightLoaded"},
                                                                          {204, "Frame"}}));

  // Definitions in the order 407, 408, 409, 402, 403, 405, 406, 404, 401, with their field counts.
  std::vector<std::pair<uint32_t, int>> fieldCounts;
  // Counts runs of neighbouring fields with the same definition. If the fields of two definitions
  // were mixed, a definition would appear twice and the comparison would fail.
  for (const auto& field : view.fields) {
    if (fieldCounts.empty() || fieldCounts.back().first != field.definitionId)
      fieldCounts.emplace_back(field.definitionId, 0);
    ++fieldCounts.back().second;
  }
  EXPECT_EQ(fieldCounts,
            (std::vector<std::pair<uint32_t, int>>{
                {407, 1}, {408, 1}, {409, 1}, {402, 8}, {403, 12}, {405, 2}, {406, 1}, {404, 4}, {401, 3}}));
  // Most fields take 8 bytes, so the 12 fields of 403 make 96. Definition 404 has three such
  // fields and a 32-byte text: 3 * 8 + 32 = 56. The text of variable length in 407 counts as 0.
  EXPECT_EQ(
      view.definitionSizes,
      (std::map<uint32_t, size_t>{
          {401, 24}, {402, 64}, {403, 96}, {404, 56}, {405, 16}, {406, 8}, {407, 0}, {408, 32}, {409, 8}}));
  for (const auto& field : view.fields) {
    const bool text = field.type == SimDataType::string32 || field.type == SimDataType::stringV;
    // Checked in both directions: text fields must have no units, and all other fields must name
    // theirs.
    EXPECT_EQ(field.units.empty(), text) << field.variable;
  }

  std::vector<uint32_t> mapped;
  for (const auto& m : view.mappings) mapped.push_back(m.clientEventId);
  EXPECT_EQ(mapped, (std::vector<uint32_t>{219, 220, 221, 222, 217, 218, 207, 206, 210, 208, 209, 212, 211,
                                           213, 214, 215, 216}));
  // Positions in the mapping order above: index 1 is event 220 and index 16, the last, is event
  // 216.
  EXPECT_EQ(view.mappings[1].simEvent, "ENGINE_AUTO_START");
  EXPECT_EQ(view.mappings[16].simEvent, "FREEZE_ATTITUDE_SET");

  std::vector<uint32_t> members;
  for (const auto& m : view.groupMembers) {
    EXPECT_EQ(m.groupId, 301U);
    EXPECT_TRUE(m.maskable);
    members.push_back(m.clientEventId);
  }
  // One fewer than the 17 mappings: event 220, ENGINE_AUTO_START, is mapped but not a member of
  // the group.
  EXPECT_EQ(members, (std::vector<uint32_t>{207, 206, 210, 208, 209, 212, 211, 213, 217, 218, 219, 221, 222,
                                            214, 215, 216}));
  EXPECT_EQ(view.groupPriorities, (std::map<uint32_t, uint32_t>{{301, 1}}));

  // The calls themselves: one packet each, by kind in this order, right after the open.
  std::vector<std::pair<std::string, int>> calls;
  // Packet 1 belongs to the open, so the registration begins at 2. Every later packet must follow
  // without a gap.
  uint32_t expectedPacket = 2;
  for (const EmuCallRecord& call : gf_emuCallLog()) {
    // Records with packet id 0 would break the numbering, so they are passed over along with the
    // open.
    if (call.packetId == 0 || call.call == "open") continue;
    EXPECT_EQ(call.packetId, expectedPacket++);
    if (calls.empty() || calls.back().first != call.call) calls.emplace_back(call.call, 0);
    ++calls.back().second;
  }
  // The 33 fields are the sum of the field counts above, and the 5 + 33 + 17 + 16 + 1 calls make
  // 72 packets, numbered 2 to 73.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"subscribeToSystemEvent", 5},
                                                             {"addDataField", 33},
                                                             {"mapClientEvent", 17},
                                                             {"addClientEventToGroup", 16},
                                                             {"setGroupPriority", 1}}));
}

TEST_F(SimIdentifiers, RegistersAgainTheSameOnANewConnection) {
  const EmuConnectionView first = setUp();
  ASSERT_TRUE(gf_simClose(&handle));
  // Reuses the member handle, so TearDown closes this second connection.
  ASSERT_TRUE(gf_simOpen("ORVA", &handle));
  const EmuConnectionView second = setUp();
  EXPECT_NE(second.handleId, first.handleId);
  // Packet numbers start afresh on each connection, so equal last numbers mean that the same
  // number of calls was made.
  EXPECT_EQ(second.lastPacketId, first.lastPacketId);
  // Must be an ASSERT: the loop below indexes the second list by the size of the first.
  ASSERT_EQ(second.fields.size(), first.fields.size());
  for (size_t i = 0; i < first.fields.size(); ++i) {
    EXPECT_EQ(second.fields[i].variable, first.fields[i].variable);
    EXPECT_EQ(second.fields[i].units, first.fields[i].units);
    EXPECT_EQ(second.fields[i].offset, first.fields[i].offset);
  }
  EXPECT_EQ(second.subscriptions.size(), 5U);
  EXPECT_EQ(second.mappings.size(), 17U);
  EXPECT_EQ(second.groupMembers.size(), 16U);
  EXPECT_EQ(second.definitionSizes, first.definitionSizes);
  EXPECT_EQ(second.groupPriorities, first.groupPriorities);
}

// The units decide what the numbers mean: the user's blocks must read as the program expects.
TEST_F(SimIdentifiers, UserBlocksCarryTheirFieldsInTheirUnits) {
  setUp();
  const SimReceived position = userData(REQ_USER_POSITION, DEF_USER_POSITION);
  ASSERT_EQ(position.data.size(), 96U);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(position, 0), 52.30);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(position, 8), 4.76);
  // The scenario gives this angle in degrees and the block carries radians: -2 degrees read as
  // about -0.0349. The tolerance allows for rounding in the conversion.
  EXPECT_NEAR(gf_simDataFloat64(position, 16), -2.0 * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(gf_simDataFloat64(position, 24), 10.0 * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(gf_simDataFloat64(position, 32), std::numbers::pi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(position, 40), 2012);
  // Height above ground: the altitude of 2012 ft less the ground elevation of 12 ft.
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(position, 48), 2000);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(position, 56), 250);
  EXPECT_EQ(gf_simDataInt64(position, 64), 43200);
  EXPECT_EQ(gf_simDataInt64(position, 72), 1);
  EXPECT_EQ(gf_simDataInt64(position, 80), 2024);
  // The scenario's userLights, passed through as a whole number.
  EXPECT_EQ(gf_simDataInt64(position, 88), 5);

  const SimReceived title = userData(REQ_USER_TITLE, DEF_USER_TITLE);
  EXPECT_EQ(gf_simDataString(title, 0, 256), "Airbus A320 Neo FlyByWire");
  const SimReceived model = userData(REQ_USER_MODEL, DEF_USER_MODEL);
  ASSERT_EQ(model.data.size(), 32U);
  EXPECT_EQ(gf_simDataString(model, 0, 32), "A20N");
  EXPECT_EQ(gf_simDataInt64(userData(REQ_USER_ON_GROUND, DEF_USER_ON_GROUND), 0), 0);
}

TEST_F(SimIdentifiers, AiBlocksSetAndReadAsTheProgramSendsThem) {
  setUp();
  gf_simCreateAiAircraft(handle, "Airbus A320 KLM", "KLM1", {52.31, 4.77, 0, 0, 0, 90, true, 0},
                         REQ_CREATE_AI);
  // The new object is announced a few frames after the call, and its id is known only from that
  // message.
  gf_emuStepFrames(5);
  uint32_t id = 0;
  gf_simDispatch(handle, [&](const SimReceived& m) {
    if (m.kind == SimReceivedKind::objectAddRemove && m.eventId == EVT_OBJECT_ADDED) id = m.objectId;
  });
  ASSERT_NE(id, 0U);

  // Eight doubles in the order of the definition's fields. The call is given a bare array, so a
  // changed field order or unit would put values in the wrong place without any error; the checks
  // below would show it.
  const double pose[8] = {52.32, 4.78, -0.03, 0.2, 3.0, 150.5, -12.0, 140.0};
  gf_simSetObjectData(handle, DEF_AI_POSITION, id, pose);
  const double controls[3] = {100, -100, -100};
  gf_simSetObjectData(handle, DEF_AI_CONTROLS, id, controls);
  const auto object = gf_emuObject(id);
  ASSERT_TRUE(object);
  ASSERT_EQ(object->poseHistory.size(), 1U);
  const EmuPose& set = object->poseHistory[0];
  EXPECT_DOUBLE_EQ(set.latitudeDeg, 52.32);
  EXPECT_DOUBLE_EQ(set.pitchRad, -0.03);
  EXPECT_DOUBLE_EQ(set.headingRad, 3.0);
  EXPECT_DOUBLE_EQ(set.altitudeFt, 150.5);
  EXPECT_NEAR(set.verticalSpeedFps, -12.0, 1e-9);
  EXPECT_DOUBLE_EQ(set.airspeedKt, 140.0);
  EXPECT_DOUBLE_EQ(object->spoilersPercent, 100);
  EXPECT_DOUBLE_EQ(object->throttle1Percent, -100);

  // Both replies are collected after one frame. The request by type can be answered for several
  // aircraft, so the reply is picked by object id as well.
  gf_simRequestObjectData(handle, REQ_STATIC_CG, DEF_STATIC_CG, id, SimPeriod::once);
  gf_simRequestDataByType(handle, REQ_AI_IN_RANGE, DEF_AI_GROUND, 5000, SimObjectType::aircraft);
  gf_emuStepFrames(1);
  SimReceived cg, ground;
  gf_simDispatch(handle, [&](const SimReceived& m) {
    if (m.requestId == REQ_STATIC_CG) cg = m;
    if (m.requestId == REQ_AI_IN_RANGE && m.objectId == id) ground = m;
  });
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(cg, 0), 9.0);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(cg, 8), 0.01);
  // The pose set above decides the height: 150.5 - 12 = 138.5 ft above ground.
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(ground, 0), 150.5 - 12);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(ground, 8), 12);
  EXPECT_EQ(gf_simDataInt64(ground, 16), 0) << "lifted off the ground by the pose";
  EXPECT_EQ(gf_simDataString(ground, 24, 32), "KLM1");

  for (const ClientEventSpec& event : clientEventMappings)
    EXPECT_TRUE(gf_simTransmitClientEvent(handle, id, event.id, 1, GROUP_AI_EVENTS)) << event.simEvent;
  // One record per mapping, so the simulator accepted all of them.
  EXPECT_EQ(gf_emuClientEventLog().size(), 17U);
}

}  // namespace
}  // namespace tlx
