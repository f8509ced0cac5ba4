// The dispatch table and its handlers, driven on the test thread against the stepped
// emulated simulator: the open check, exceptions, objects added and removed, new flights.
#include "simlink/sim_dispatch.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/user_error.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user.h"
#include "tests/simlink/sim_link_fixture.h"

namespace tlx {
namespace {

using test::gf_takeAll;

// The handlers run on the test's own thread inside dispatch(), so a test sees their effect as soon
// as that call returns. Where a test holds simConnectLock, the block ends before dispatch(),
// because the handler of a refused creation takes the lock itself.
class SimDispatch : public test::DispatchedLinkTest {
 protected:
  static SimReceived exceptionMessage(SimExceptionCode code, uint32_t index = 0) {
    SimReceived m;
    m.kind = SimReceivedKind::exception;
    m.exception = code;
    m.index = index;
    return m;
  }
  static SimReceived objectEvent(SystemEventId event, uint32_t objectId, SimObjectType type) {
    SimReceived m;
    m.kind = SimReceivedKind::objectAddRemove;
    m.eventId = event;
    m.objectId = objectId;
    m.objectType = type;
    return m;
  }

  // A creation refused by the simulator; its packet id.
  int32_t refusedCreation() {
    // The create call itself succeeds; the refusal waits as an exception until the next
    // dispatch(). That leaves the caller time to enter the returned packet id among the pending
    // creations. Both calls share one lock, so the id read last is the creation's.
    std::lock_guard lock(simConnectLock);
    EXPECT_TRUE(
        gf_simCreateAiAircraft(handle(), "No such title", "XXX1", test::gf_nearUser(), REQ_CREATE_AI));
    uint32_t packet = 0;
    EXPECT_TRUE(gf_simLastSentPacketId(handle(), &packet));
    return static_cast<int32_t>(packet);
  }
};

TEST_F(SimDispatch, OpenChecksTheRunningSimulatorAgainstTheChoice) {
  struct Case {
    const char* why;
    int year;
    std::optional<std::string> name;
    bool chose2020;
    std::string connected;  // the simulator text, or empty when the open is refused
    std::string error;      // the UserError's message
  };
  const std::string wrong =
      " is running ..., switch Simulator, or select the right sim in the drop down list above";
  // The name is stripped before it is compared: 'Kitty-Hawk!' loses its hyphen and exclamation
  // mark and is taken for MSFS 2020, and in error 77 v5.4 has become v54, the dot gone and the
  // blank before it kept.
  const Case cases[] = {
      {"2020 chosen and running", 2020, std::nullopt, true, "MSFS 2020 (11.0.282174.999)", ""},
      {"2024 chosen and running", 2024, std::nullopt, false, "MSFS 2024 (12.1.282174.999)", ""},
      {"only letters, digits and blanks count", 2020, "Kitty-Hawk!", true, "MSFS 2020 (11.0.282174.999)", ""},
      {"2024 running, 2020 chosen", 2024, std::nullopt, true, "", "71: MSFS 2024" + wrong},
      {"2020 running, 2024 chosen", 2020, std::nullopt, false, "", "71: MSFS 2020" + wrong},
      {"another simulator", 2020, "Prepar3D v5.4", true, "",
       "77: 'Prepar3D v54' not being MSFS 2020 or MSFS 2024 connects ... ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EmuScenario scenario = test::gf_linkScenario(c.year);
    scenario.applicationName = c.name;
    connect(scenario);
    // Set after connect() and before dispatch(), so the choice that counts is the one in force
    // when the open message is handled.
    msfs2020Selected = c.chose2020;
    gf_setStatusText("Waiting for MSFS ...", false);
    const long connectedBefore = logged(c.connected + " connected");
    if (c.error.empty()) {
      dispatch();
      EXPECT_EQ(gf_simulatorText(), c.connected);
      EXPECT_EQ(logged(c.connected + " connected"), connectedBefore + 1);
      EXPECT_EQ(gf_statusText(), "");
    } else {
      try {
        dispatch();
        ADD_FAILURE() << "the open was taken";
      } catch (const UserErrorException& error) {
        EXPECT_EQ(std::string(error.what()), c.error);
      }
      EXPECT_EQ(gf_simulatorText(), "");
    }
    EXPECT_TRUE(simConnected) << "set before the name is checked";
    EXPECT_FALSE(gf_stopRequested());
  }
}

TEST_F(SimDispatch, OpenShowsTheFourVersionNumbersInOrder) {
  EmuScenario scenario = test::gf_linkScenario();
  // Four different numbers, so that a swapped pair would show, for instance as 1.2.4.3.
  scenario.applicationVersion = SimVersion{1, 2, 3, 4};
  connectAndOpen(scenario);
  EXPECT_EQ(gf_simulatorText(), "MSFS 2020 (1.2.3.4)");
}

// An empty name does not throw, unlike a foreign one, and simConnected stays false, while a
// refused foreign name leaves that flag true.
TEST_F(SimDispatch, EmptySimulatorNameIsLoggedAndNotConnected) {
  EmuScenario scenario = test::gf_linkScenario();
  scenario.applicationName = "";
  connectAndOpen(scenario);
  EXPECT_EQ(logged("! Simulator name empty?"), 1);
  EXPECT_FALSE(simConnected);
  EXPECT_EQ(gf_simulatorText(), "");
}

TEST_F(SimDispatch, ExceptionsAreLoggedOrShownByTheirCode) {
  struct Case {
    const char* why;
    std::function<void()> cause;
    std::vector<std::string> lines;
    std::string status;
  };
  // Some causes make the emulator refuse a real call, others inject the code directly. The lambdas
  // call handle() only when they run, so the table can be built before the link exists. Codes
  // without a text of their own are logged by number, as #7 and #1.
  const Case cases[] = {
      {"an unknown id before the user's position is known",
       [&] { gf_simRequestObjectData(handle(), REQ_STATIC_CG, DEF_STATIC_CG, 999, SimPeriod::once); },
       {},
       ""},
      {"a block of the wrong size",
       [&] {
         const double three[3] = {0, 0, 0};
         gf_simSetObjectData(handle(), DEF_AI_POSITION, simUserObject, three);
       },
       {"SIMCONNECT_EXCEPTION_INVALID_DATA_SIZE"},
       ""},
      {"an operation the user's aircraft does not take",
       [&] { gf_simReleaseAiControl(handle(), simUserObject, REQ_RELEASE_CONTROL); },
       {"SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OBJECT_TYPE"},
       ""},
      {"too many objects",
       [] { inject(exceptionMessage(SimExceptionCode::tooManyObjects)); },
       {"SimConnect: too many objects (max 1000)"},
       "SimConnect: too many objects (max 1000)"},
      {"a bad flight plan",
       [] { inject(exceptionMessage(SimExceptionCode::loadFlightPlanFailed)); },
       {"==> SimConnect exception: load flight plan failed"},
       ""},
      {"an unknown name",
       [&] { gf_simMapClientEvent(handle(), 999, "NO_SUCH_EVENT"); },
       {"==> SIMCONNECT_EXCEPTION #7"},
       ""},
      {"a plain error",
       [] { inject(exceptionMessage(SimExceptionCode::error)); },
       {"==> SIMCONNECT_EXCEPTION #1"},
       ""},
  };
  connectAndOpen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The text of the too many objects case could otherwise remain on the status line and fail the
    // cases after it, which expect an empty one.
    gf_resetStatusLine();
    const size_t before = log.lines().size();
    c.cause();
    dispatch();
    const auto lines = log.lines();
    // Compares the whole tail of the log since the cause ran, so an empty list also proves silence
    // and one extra line fails the case.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), c.lines);
    EXPECT_EQ(gf_statusText(), c.status);
    EXPECT_TRUE(gf_takeAll().empty());
    EXPECT_FALSE(gf_stopRequested());
  }
}

TEST_F(SimDispatch, UnknownIdIsLoggedOnceTheUserIsKnownAndWhileTheRunGoesOn) {
  connectAndOpen();
  // The same bad request runs three times: unlogged before the user's position has come in, logged
  // after it, and unlogged again once a stop is requested. The count therefore goes 0, 1, 1.
  const auto askUnknown = [&] {
    gf_simRequestObjectData(handle(), REQ_STATIC_CG, DEF_STATIC_CG, 999, SimPeriod::once);
    dispatch();
  };
  askUnknown();
  gf_simRequestUserData(handle(), REQ_USER_POSITION, DEF_USER_POSITION, SimPeriod::once);
  dispatch();
  askUnknown();
  EXPECT_EQ(logged("==> SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID"), 1);
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  askUnknown();
  EXPECT_EQ(logged("==> SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID"), 1) << "not while the run closes";
}

TEST_F(SimDispatch, VersionMismatchRaisesUserError95WithTheIndex) {
  EmuScenario scenario = test::gf_linkScenario();
  scenario.versionMismatch = true;
  connect(scenario);
  // EXPECT_THROW checks only the type, so the inner catch compares the text and rethrows for the
  // outer check.
  EXPECT_THROW(
      {
        try {
          dispatch();
        } catch (const UserErrorException& error) {
          EXPECT_STREQ(error.what(), "95: SimConnect Version Mismatch, dwIndex: 0");
          throw;
        }
      },
      UserErrorException);
  // The link still dispatches after the throw. Index 3 instead of 0 shows that the number in the
  // text comes from the message.
  inject(exceptionMessage(SimExceptionCode::versionMismatch, 3));
  try {
    dispatch();
    ADD_FAILURE() << "no user error";
  } catch (const UserErrorException& error) {
    EXPECT_STREQ(error.what(), "95: SimConnect Version Mismatch, dwIndex: 3");
  }
}

TEST_F(SimDispatch, RefusedCreationIsMatchedByItsPacketId) {
  connectAndOpen();
  const int32_t refused = refusedCreation();
  {
    std::lock_guard lock(simConnectLock);
    // The refused entry sits between two others whose ids lie 50 away, far enough that the
    // creations made further down, a few packets on, do not match them by chance.
    pendingCreations = {
        {refused - 50, 20001, "AAA1"}, {refused, 20002, "BBB2"}, {refused + 50, 300, "CCC3*"}};
  }
  dispatch();
  EXPECT_EQ(gf_takeAll(),
            (std::vector<SimMessage>{
                {.objectId = 0, .hexidOrOnGround = 20002, .kind = SimMessageKind::CREATE_FAILED}}));
  EXPECT_EQ(pendingCreations,
            (std::vector<PendingCreation>{{refused - 50, 20001, "AAA1"}, {refused + 50, 300, "CCC3*"}}))
      << "the last entry takes the place of the refused one";

  SCOPED_TRACE("a refusal that matches no pending creation");
  refusedCreation();
  dispatch();
  EXPECT_TRUE(gf_takeAll().empty());
  EXPECT_EQ(pendingCreations.size(), 2U);

  SCOPED_TRACE("a pending creation without hexid");
  const int32_t again = refusedCreation();
  {
    std::lock_guard lock(simConnectLock);
    // With hexid 0 there is no aircraft to report, so no message is posted, yet the list goes from
    // 3 entries back to 2.
    pendingCreations.push_back({again, 0, "DDD4"});
  }
  dispatch();
  EXPECT_TRUE(gf_takeAll().empty());
  EXPECT_EQ(pendingCreations.size(), 2U) << "taken off the list all the same";
}

TEST_F(SimDispatch, AircraftAddedAboveTheUserAreKeptForRecognition) {
  connectAndOpen();
  {
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(
        gf_simCreateAiAircraft(handle(), test::knownTitle, "KLM1", test::gf_nearUser(), REQ_CREATE_AI));
  }
  gf_emuAddForeignObject("Pushback tug", "", SimObjectType::groundVehicle, test::gf_nearUser());
  // Frames have to pass before the emulator carries out the creation and reports the new object.
  gf_emuStepFrames(5);
  // The boundary case: only ids above firstUserObjectId are kept, so an aircraft with just that id
  // is left out.
  inject(objectEvent(EVT_OBJECT_ADDED, firstUserObjectId, SimObjectType::aircraft));
  dispatch();
  const auto objects = gf_emuObjects();
  ASSERT_EQ(objects.size(), 3U);
  EXPECT_EQ(addedObjectIds, (std::vector<int32_t>{static_cast<int32_t>(objects[1].id)}))
      << "neither the ground vehicle nor an id at the user's";
  EXPECT_TRUE(gf_takeAll().empty());
}

TEST_F(SimDispatch, EveryRemovedAircraftIsPostedWhateverItsId) {
  connectAndOpen();
  uint32_t created = 0;
  {
    std::lock_guard lock(simConnectLock);
    gf_simCreateAiAircraft(handle(), test::knownTitle, "KLM1", test::gf_nearUser(), REQ_CREATE_AI);
  }
  gf_emuStepFrames(5);
  dispatch();
  created = gf_emuObjects().back().id;
  {
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(gf_simRemoveAiObject(handle(), created, REQ_REMOVE_AI));
  }
  gf_emuStepFrames(5);
  // Removal has no lower bound on the id, unlike adding: id 1 is posted as well. The object type
  // still counts, so 77 as a ground vehicle is dropped.
  inject(objectEvent(EVT_OBJECT_REMOVED, 1, SimObjectType::aircraft));
  inject(objectEvent(EVT_OBJECT_REMOVED, 77, SimObjectType::groundVehicle));
  dispatch();
  using K = SimMessageKind;
  EXPECT_EQ(gf_takeAll(),
            (std::vector<SimMessage>{{.objectId = static_cast<int32_t>(created), .kind = K::OBJECT_REMOVED},
                                     {.objectId = 1, .kind = K::OBJECT_REMOVED}}))
      << "the user's own aircraft too, but no ground vehicle";
}

TEST_F(SimDispatch, LoadedFlightEndsTheRunUnlessAnotherReasonCameFirst) {
  struct Case {
    const char* why;
    bool asFileNameEvent;
    bool readerErrorFirst;
    std::string line;
    ExitReason reason;
    int32_t delay;
  };
  const Case cases[] = {
      {"flight loaded", false, false, "SimConnect: flight loaded event", ExitReason::NEW_FLIGHT, 45},
      {"new file", true, false, "==> SimConnect: New file event", ExitReason::NEW_FLIGHT, 45},
      {"after a reader error", false, true, "SimConnect: flight loaded event", ExitReason::READER_ERROR, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    connectAndOpen();
    // A stop requested earlier keeps its reason and its delay: 15 stays instead of the 45 of a new
    // flight, although the event is still logged.
    if (c.readerErrorFirst) gf_requestStop(ExitReason::READER_ERROR, 15);
    const long before = logged(c.line);
    gf_emuLoadFlight("flights/other.FLT", c.asFileNameEvent);
    dispatch();
    EXPECT_EQ(logged(c.line), before + 1);
    EXPECT_EQ(gf_exitReason(), c.reason);
    EXPECT_EQ(gf_restartDelay(), c.delay);
    // Otherwise the NEW_FLIGHT of one case would stand as the first reason in the next, and
    // READER_ERROR could not take its place.
    gf_resetStopRequest();
  }
}

TEST_F(SimDispatch, SimEventSetsWhetherTheSimulatorRuns) {
  EmuScenario scenario = test::gf_linkScenario();
  // Starts stopped, so the first check shows that opening the link alone does not count as
  // running.
  scenario.flightRunning = false;
  connectAndOpen(scenario);
  EXPECT_FALSE(runState.simRunning);
  gf_emuSetFlightRunning(true);
  dispatch();
  EXPECT_TRUE(runState.simRunning);
  gf_emuSetFlightRunning(false);
  dispatch();
  EXPECT_FALSE(runState.simRunning);
}

TEST_F(SimDispatch, FrameRateIsTakenFromEveryThirtiethFrame) {
  EmuScenario scenario = test::gf_linkScenario();
  scenario.frameRate = 24;
  connectAndOpen(scenario);
  gf_emuStepFrames(29);
  dispatch();
  EXPECT_EQ(frameRate, 0.0F);
  gf_emuStepFrames(1);
  dispatch();
  EXPECT_EQ(frameRate, 24.0F);

  // The count starts over after the thirtieth frame: frames 31 to 59 leave 24 in place and the
  // sixtieth sets 55.
  SimReceived frame;
  frame.kind = SimReceivedKind::frame;
  frame.frameRate = 55;
  for (int i = 0; i < 29; ++i) inject(frame);
  dispatch();
  EXPECT_EQ(frameRate, 24.0F);
  inject(frame);
  dispatch();
  EXPECT_EQ(frameRate, 55.0F);
}

TEST_F(SimDispatch, UnknownMessageKindsAreLoggedAndUnusedKnownOnesIgnored) {
  connectAndOpen();
  const size_t before = log.lines().size();
  // 12, 16 and 27 are known kinds with nothing to do and leave no trace in the log; only 99 gives
  // a line.
  for (const uint32_t kind : {12U, 16U, 27U, 99U}) {
    SimReceived message;
    message.kind = static_cast<SimReceivedKind>(kind);
    inject(message);
  }
  dispatch();
  const auto lines = log.lines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
            std::vector<std::string>{"! Unknown Dispatch dwID 99"});
}

TEST_F(SimDispatch, NothingReachesTheProgramBeforeTheDispatchCall) {
  connectAndOpen();
  ASSERT_TRUE(runState.simRunning);
  inject(objectEvent(EVT_OBJECT_REMOVED, 1, SimObjectType::aircraft));
  gf_emuLoadFlight("flights/other.FLT", false);
  gf_emuSetFlightRunning(false);
  // Exactly as many frames as one rate update takes, so a handler running too early would show in
  // frameRate.
  gf_emuStepFrames(30);
  refusedCreation();

  EXPECT_TRUE(gf_takeAll().empty());
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_TRUE(runState.simRunning);
  EXPECT_EQ(frameRate, 0.0F);

  dispatch();
  // The one message is the removal: the refused creation was never entered as pending and so posts
  // nothing.
  EXPECT_EQ(gf_takeAll().size(), 1U);
  EXPECT_EQ(gf_exitReason(), ExitReason::NEW_FLIGHT);
  EXPECT_FALSE(runState.simRunning);
  EXPECT_EQ(frameRate, 30.0F);
}

}  // namespace
}  // namespace tlx
