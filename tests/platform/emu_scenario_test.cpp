// The emulated simulator's scenario: the user's track and data, periodic requests, time,
// scenario events, the scenario file, the trace, and the real-time mode.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <numbers>
#include <thread>

#include "tests/platform/emu_fixture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {
namespace {

using Kind = SimReceivedKind;

// Adds helpers for reading the user's aircraft. A test that needs its own scenario calls start()
// first and addUserFields() after it, because the fields belong to the connection that start()
// opens.
class EmuScenarioTest : public EmulatedSimTest {
 protected:
  // The user's data of one request of the definition, after the fields were registered.
  SimReceived userData(uint32_t definition) {
    // A request for once is answered without a step, so the data shows the state of this moment.
    // The drain discards whatever else was waiting, so events have to be read before this is
    // called.
    gf_simRequestUserData(handle, 9, definition, SimPeriod::once);
    const auto replies = gf_ofKind(gf_drain(handle), Kind::objectData);
    EXPECT_EQ(replies.size(), 1U);
    return replies.empty() ? SimReceived{} : replies.front();
  }
  // Lays out defUser as altitude at 0, ground speed at 8, time at 16, day at 24, year at 32 and
  // the title from 40. The title comes last because its length varies and would shift any field
  // behind it.
  void addUserFields() {
    gf_simAddDataField(handle, defUser, "Plane Altitude", "feet", SimDataType::float64);
    gf_simAddDataField(handle, defUser, "Ground Velocity", "knots", SimDataType::float64);
    gf_simAddDataField(handle, defUser, "ZULU TIME", "Seconds", SimDataType::int64);
    for (const char* name : {"ZULU DAY OF YEAR", "ZULU YEAR"})
      gf_simAddDataField(handle, defUser, name, "Number", SimDataType::int64);
    gf_simAddDataField(handle, defUser, "TITLE", "", SimDataType::stringV);
    gf_simAddDataField(handle, defOnGround, "SIM ON GROUND", "Bool", SimDataType::int64);
  }
};

TEST_F(EmuScenarioTest, UserFollowsTheScriptedTrackAndFliesOnAfterIt) {
  EmuScenario scenario = gf_testScenario();
  // Two legs of 10 s, each climbing 1000 ft and going 0.1 degree north, make the values in between
  // easy to work out.
  scenario.userTrack = {EmuTrackPoint{0, 52.30, 4.76, -20, 0, 0, true},
                        EmuTrackPoint{10, 52.40, 4.76, 980, 0, 360, false},
                        EmuTrackPoint{20, 52.50, 4.76, 1980, 0, 360, false}};
  start(scenario);
  addUserFields();
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(userData(defUser), 0), -20)
      << "a negative altitude is reported as it is";

  // Halfway through the second leg: latitude 52.40 + 0.05 and altitude 980 + 500 = 1480 ft.
  gf_emuStepSeconds(15);
  const SimReceived mid = userData(defPose);
  EXPECT_NEAR(gf_simDataFloat64(mid, 0), 52.45, 1e-9);
  EXPECT_NEAR(gf_simDataFloat64(mid, 40), 1480, 1e-6);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(userData(defUser), 8), 360);
  EXPECT_EQ(gf_simDataInt64(userData(defOnGround), 0), 0);
  gf_simRequestDataByType(handle, 101, defGround, 100, SimObjectType::user);
  gf_emuStepFrames(1);  // answered as of the state before the step
  const auto ground = gf_ofKind(gf_drain(handle), Kind::objectDataByType);
  ASSERT_EQ(ground.size(), 1U);
  EXPECT_NEAR(gf_simDataFloat64(ground[0], 0), 1480 - elevationFt, 1e-6);

  // One frame less than 15 s, because the step for the ground request already used one. Together
  // they bring the track to 30 s.
  gf_emuStepFrames(static_cast<int>(15 * scenario.frameRate) - 1);  // 10 s past the last point at 360 kt: one nautical mile north
  EXPECT_NEAR(gf_simDataFloat64(userData(defPose), 0), 52.50 + 1.0 / 60, 1e-9);

  // Takes effect at once, without a step, and overrides the track. Heading 270 is read back as 1.5
  // * pi.
  gf_emuPlaceUser(EmuTrackPoint{0, 40.0, -73.0, 13, 270, 0, true});
  const SimReceived placed = userData(defPose);
  EXPECT_DOUBLE_EQ(gf_simDataFloat64(placed, 8), -73.0);
  EXPECT_NEAR(gf_simDataFloat64(placed, 32), 1.5 * std::numbers::pi, 1e-12);
}

TEST_F(EmuScenarioTest, UserTextsAndZuluTimeRollOverDayAndYear) {
  EmuScenario scenario = gf_testScenario();
  // One second before the end of a year without a leap day, so a single step has to roll over the
  // time, the day and the year together.
  scenario.zuluYear = 2023;
  scenario.zuluDayOfYear = 365;
  scenario.zuluSeconds = 86399;
  scenario.userTitle = "Cessna Skyhawk G1000 Asobo";
  start(scenario);
  addUserFields();
  const SimReceived before = userData(defUser);
  EXPECT_EQ(gf_simDataInt64(before, 16), 86399);
  EXPECT_EQ(gf_simDataInt64(before, 24), 365);
  // 256 is just the limit for reading; the text ends earlier, at its zero byte.
  EXPECT_EQ(gf_simDataString(before, 40, 256), "Cessna Skyhawk G1000 Asobo");
  // The block is no longer than the title needs: 40 bytes of fields, 26 characters and the closing
  // zero make 67.
  EXPECT_EQ(before.data.size(), 40 + scenario.userTitle.size() + 1);
  gf_emuStepSeconds(1);
  const SimReceived after = userData(defUser);
  EXPECT_EQ(gf_simDataInt64(after, 16), 0);
  EXPECT_EQ(gf_simDataInt64(after, 24), 1);
  EXPECT_EQ(gf_simDataInt64(after, 32), 2024);
}

TEST_F(EmuScenarioTest, EverySecondRequestsAnswerOncePerRunningSecond) {
  addUserFields();
  gf_drain(handle);
  // Draining empties the queue, so each call counts the replies since the call before.
  const auto count = [&] { return gf_ofKind(gf_drain(handle), Kind::objectData).size(); };
  gf_simRequestUserData(handle, 108, defOnGround, SimPeriod::everySecond);
  EXPECT_EQ(count(), 1U) << "the first reply comes at once";
  // At 30 frames per second the next reply is due on frame 30: 29 frames bring none and one more
  // brings it.
  gf_emuStepFrames(29);
  EXPECT_EQ(count(), 0U);
  gf_emuStepFrames(1);
  EXPECT_EQ(count(), 1U);
  gf_emuStepSeconds(3);
  EXPECT_EQ(count(), 3U);

  // Stopping the flight is itself reported, as a Sim event with the value 0.
  gf_emuSetFlightRunning(false);
  const auto stopped = gf_drain(handle);
  ASSERT_EQ(gf_ofKind(stopped, Kind::event).size(), 1U);
  EXPECT_EQ(gf_ofKind(stopped, Kind::event)[0].eventId, evSim);
  EXPECT_EQ(gf_ofKind(stopped, Kind::event)[0].eventData, 0U);
  gf_emuStepSeconds(3);
  const auto paused = gf_drain(handle);
  EXPECT_TRUE(gf_ofKind(paused, Kind::objectData).empty()) << "no simulator seconds pass while paused";
  // 3 s at 30 frames per second, so the frame counter is no measure of simulator time.
  EXPECT_EQ(gf_ofKind(paused, Kind::frame).size(), 90U) << "frames go on";
  gf_emuSetFlightRunning(true);
  gf_emuStepSeconds(1);
  // One reply for the one second run since the restart. The three paused seconds are not made up
  // for.
  EXPECT_EQ(count(), 1U);

  // Uses the request id 108 again, which ends the periodic request: one reply now and none in the
  // three seconds after.
  gf_simRequestUserData(handle, 108, defOnGround, SimPeriod::once);  // replaces the periodic one
  EXPECT_EQ(count(), 1U);
  gf_emuStepSeconds(3);
  EXPECT_EQ(count(), 0U);
}

TEST_F(EmuScenarioTest, SubscribersHearSimFramesAndFlightLoads) {
  // A second connection beside the fixture's has its own queue and its own ids, so 1 to 4 do not
  // clash with the fixture's.
  SimHandle fresh;
  ASSERT_TRUE(gf_simOpen("ORVA", &fresh));
  // Written in lower case to show that event names are matched without regard to case.
  gf_simSubscribeToSystemEvent(fresh, 1, "sim");
  gf_simSubscribeToSystemEvent(fresh, 2, "FlightLoaded");
  gf_simSubscribeToSystemEvent(fresh, 3, "Frame");
  gf_simSubscribeToSystemEvent(fresh, 4, "NoSuchEvent");
  gf_simSubscribeToSystemEvent(fresh, 3, "Sim");
  auto received = gf_drain(fresh);
  // The message at index 0 comes before the replies to the subscriptions and is not checked.
  // FlightLoaded and Frame are accepted in silence, so the other three belong to "sim", the
  // unknown name and the reused id.
  ASSERT_EQ(received.size(), 4U);
  EXPECT_EQ(received[1].kind, Kind::event);
  EXPECT_EQ(received[1].eventId, 1U);
  EXPECT_EQ(received[1].eventData, 1U) << "the flight runs";
  EXPECT_EQ(received[2].exception, SimExceptionCode::nameUnrecognized);
  EXPECT_EQ(received[3].exception, SimExceptionCode::eventIdDuplicate);

  gf_emuStepFrames(2);
  received = gf_drain(fresh);
  // Two frames under id 3 show that the refused second subscription left the first one in force.
  ASSERT_EQ(received.size(), 2U);
  EXPECT_EQ(received[0].kind, Kind::frame);
  EXPECT_EQ(received[0].eventId, 3U);
  EXPECT_FLOAT_EQ(received[0].frameRate, 30.0F);

  gf_emuLoadFlight("flights/EHAM.FLT");
  // With false the load is reported as a plain event without a file name, so a client has to
  // handle both kinds under the same id.
  gf_emuLoadFlight("flights/EHAM.FLT", false);
  received = gf_drain(fresh);
  ASSERT_EQ(received.size(), 2U);
  EXPECT_EQ(received[0].kind, Kind::fileNameEvent);
  EXPECT_EQ(received[0].eventId, 2U);
  EXPECT_EQ(received[0].fileName, "flights/EHAM.FLT");
  EXPECT_EQ(received[1].kind, Kind::event);
  EXPECT_EQ(received[1].eventId, 2U);
  // The fixture closes just its own handle.
  gf_simClose(&fresh);
}

TEST_F(EmuScenarioTest, ScheduledFlightLoadAndQuitComeOnTime) {
  EmuScenario scenario = gf_testScenario();
  scenario.loadFlightAfterS = 1.0;
  scenario.quitAfterS = 2.0;
  start(scenario);
  // One second is 30 frames: the load must be missing after 29 and there after the next.
  gf_emuStepFrames(29);
  EXPECT_TRUE(gf_ofKind(gf_drain(handle), Kind::fileNameEvent).empty());
  gf_emuStepFrames(1);
  EXPECT_EQ(gf_ofKind(gf_drain(handle), Kind::fileNameEvent).size(), 1U);
  gf_emuStepFrames(30);
  const auto received = gf_drain(handle);
  ASSERT_FALSE(received.empty());
  // The quit comes on frame 60 as the last message, after that frame's own.
  EXPECT_EQ(received.back().kind, Kind::quit);
}

TEST_F(EmuScenarioTest, InjectedMessagesPassAsTheyAre) {
  SimReceived odd;
  // A kind outside those the tests name. It has to reach the handler unchanged, so that a client's
  // handling of unknown messages can be tried.
  odd.kind = static_cast<SimReceivedKind>(27);
  odd.eventId = 5;
  gf_emuInjectMessage(odd);
  const auto received = gf_drain(handle);
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(static_cast<uint32_t>(received[0].kind), 27U);
  EXPECT_EQ(received[0].eventId, 5U);
}

TEST_F(EmuScenarioTest, RegistrationsTheSimulatorRefusesAreNamed) {
  struct Case {
    const char* variable;
    const char* units;
    SimDataType type;
    SimExceptionCode code;
  };
  // Covers a misspelt variable, an unknown unit, a known unit that does not fit the variable (feet
  // for a latitude), a text read as a number and a number read as a text.
  for (const Case& c :
       {Case{"Plane Latitud", "degree", SimDataType::float64, SimExceptionCode::nameUnrecognized},
        Case{"Plane Latitude", "furlong", SimDataType::float64, SimExceptionCode::nameUnrecognized},
        Case{"Plane Latitude", "feet", SimDataType::float64, SimExceptionCode::nameUnrecognized},
        Case{"ATC ID", "", SimDataType::float64, SimExceptionCode::invalidDataType},
        Case{"Plane Altitude", "feet", SimDataType::string32, SimExceptionCode::invalidDataType}}) {
    SCOPED_TRACE(testing::Message() << c.variable << " in " << c.units);
    gf_simAddDataField(handle, 90, c.variable, c.units, c.type);
    uint32_t packet = 0;
    ASSERT_TRUE(gf_simLastSentPacketId(handle, &packet));
    const auto received = gf_drain(handle);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].exception, c.code);
    EXPECT_EQ(received[0].sendId, packet);
  }
  // The fixture's connection is the newest. Not one field was accepted, so definition 90 must not
  // exist, not even as an empty one.
  EXPECT_FALSE(gf_emuConnections().back().definitionSizes.contains(90));
  // The id is the one start() mapped to NAV_LIGHTS_SET, so it is refused although GEAR_SET is
  // another event.
  gf_simMapClientEvent(handle, navLights, "GEAR_SET");
  gf_simMapClientEvent(handle, 61, "WARP_DRIVE_SET");
  // Event 62 was never mapped and, below, group 302 never got a member, so both are unknown ids.
  gf_simAddClientEventToGroup(handle, 301, 62, true);
  gf_simSetGroupPriority(handle, 302, 1);
  const auto received = gf_drain(handle);
  ASSERT_EQ(received.size(), 4U);
  EXPECT_EQ(received[0].exception, SimExceptionCode::eventIdDuplicate);
  EXPECT_EQ(received[1].exception, SimExceptionCode::nameUnrecognized);
  EXPECT_EQ(received[2].exception, SimExceptionCode::unrecognizedId);
  EXPECT_EQ(received[3].exception, SimExceptionCode::unrecognizedId);
}

TEST(EmuScenarioFile, ReadsEveryKey) {
  TempFolder folder(true);
  // Nearly all values are chosen to be unlike each other, so a key read into the wrong field shows
  // up. The second track point leaves out most of its keys, which must be accepted.
  writeFile(folder / "s.json", R"({
    "simulator": 2024, "application_name": "SunRise", "application_version": [12, 2, 3, 4],
    "frame_rate": 60, "launch_after_s": 2.5, "quit_after_s": 100, "load_flight_after_s": 50,
    "flight_running": false, "version_mismatch": true, "ground_elevation_ft": -11,
    "first_ai_object_id": 500, "max_objects": 20, "added_delay_frames": 4, "removed_delay_frames": 5,
    "user": {"object_id": 7, "title": "T", "model": "B738", "atc_id": "N1", "lights": 3,
             "track": [{"t": 0, "lat": 52.3, "lon": 4.76, "alt_ft": -11, "heading_deg": 10, "gs_kt": 0,
                        "on_ground": true, "pitch_deg": 1, "bank_deg": 2},
                       {"t": 60, "lat": 52.4, "lon": 4.8}]},
    "zulu": {"year": 2025, "day_of_year": 40, "seconds": 3600},
    "titles": [{"title": "Airbus A320 KLM", "static_cg_ft": 9.5, "static_pitch_deg": 0.5}],
    "default_static_cg_ft": 7})");
  const EmuScenario s = gf_emuReadScenario(folder / "s.json");
  EXPECT_EQ(s.simulatorYear, 2024);
  EXPECT_EQ(s.applicationName, "SunRise");
  EXPECT_EQ(s.applicationVersion->buildMinor, 4U);
  EXPECT_DOUBLE_EQ(s.frameRate, 60);
  EXPECT_DOUBLE_EQ(s.launchAfterS, 2.5);
  EXPECT_DOUBLE_EQ(*s.quitAfterS, 100);
  EXPECT_DOUBLE_EQ(*s.loadFlightAfterS, 50);
  EXPECT_FALSE(s.flightRunning);
  EXPECT_TRUE(s.versionMismatch);
  EXPECT_DOUBLE_EQ(s.groundElevationFt, -11);
  EXPECT_EQ(s.firstAiObjectId, 500U);
  EXPECT_EQ(s.maxObjects, 20);
  EXPECT_EQ(s.addedDelayFrames, 4);
  EXPECT_EQ(s.removedDelayFrames, 5);
  EXPECT_EQ(s.userObjectId, 7U);
  EXPECT_EQ(s.userModel, "B738");
  EXPECT_EQ(s.userAtcId, "N1");
  EXPECT_EQ(s.userLights, 3);
  ASSERT_EQ(s.userTrack.size(), 2U);
  EXPECT_DOUBLE_EQ(s.userTrack[0].bankDeg, 2);
  EXPECT_DOUBLE_EQ(s.userTrack[1].longitudeDeg, 4.8);
  EXPECT_EQ(s.zuluDayOfYear, 40);
  ASSERT_EQ(s.titles.size(), 1U);
  EXPECT_DOUBLE_EQ(s.titles[0].staticCgFt, 9.5);
  // The file gives degrees, while the scenario holds radians.
  EXPECT_NEAR(s.titles[0].staticPitchRad, 0.5 * std::numbers::pi / 180, 1e-15);
}

TEST(EmuScenarioFile, TitlesComeFromLiveriesScannedByDefault) {
  TempFolder folder(true);
  std::filesystem::create_directory("output");
  writeFile("output/LiveriesScanned.xml",
            "<?xml version=\"1.0\"?><root><meta/><liveries>"
            "<liv airl=\"KLM\" type=\"B738\" title=\"Boeing 737-800 KLM\"/>"
            "<liv airl=\"RYR\" type=\"B738\" title=\"Boeing 737-800 Ryanair\" atcid=\"EI-ABC\"/>"
            "</liveries></root>");
  // Names neither titles nor a liveries file, so the titles come from output/LiveriesScanned.xml,
  // each with the default height given here.
  writeFile("default.json", R"({"default_static_cg_ft": 7.5})");
  const EmuScenario byDefault = gf_emuReadScenario("default.json");
  ASSERT_EQ(byDefault.titles.size(), 2U);
  EXPECT_EQ(byDefault.titles[1].title, "Boeing 737-800 Ryanair");
  EXPECT_DOUBLE_EQ(byDefault.titles[0].staticCgFt, 7.5);

  // The scanned file is still there, but it is not read once titles are listed and no file is
  // named.
  writeFile("listed.json", R"({"titles": [{"title": "Airbus A320 KLM"}]})");
  EXPECT_EQ(gf_emuReadScenario("listed.json").titles.size(), 1U) << "listed titles replace the default file";

  writeFile("both.json", R"({"liveries_file": "output/LiveriesScanned.xml",
                             "titles": [{"title": "Boeing 737-800 KLM", "static_cg_ft": 12}]})");
  const EmuScenario both = gf_emuReadScenario("both.json");
  // With both given, the KLM title stands in the file and in the list but counts once. It has
  // moved from first in the file to index 1, and its listed height of 12 applies.
  ASSERT_EQ(both.titles.size(), 2U);
  EXPECT_EQ(both.titles[1].title, "Boeing 737-800 KLM");
  EXPECT_DOUBLE_EQ(both.titles[1].staticCgFt, 12) << "a listed title keeps its own values";
}

TEST(EmuScenarioFile, FaultsNameTheFileAndTheFault) {
  TempFolder folder(true);
  struct Case {
    const char* content;
    const char* says;
  };
  // The track cases go back in time from 5 to 1 or use a key that is unknown inside a point, so
  // nested objects are checked as strictly as the top level.
  for (const Case& c :
       {Case{R"({"simulatr": 2020})", "unknown key 'simulatr'"},
        Case{R"({"simulator": 2022})", "2020 or 2024"}, Case{R"({"frame_rate": "fast"})", "number"},
        Case{R"({"frame_rate": 0})", "frame_rate"},
        Case{R"({"user": {"track": [{"t": 5}, {"t": 1}]}})", "go back"},
        Case{R"({"user": {"track": [{"lat": 1, "height": 3}]}})", "unknown key 'height'"},
        Case{R"({"zulu": {"day_of_year": 400}})", "day of year"},
        Case{R"({"liveries_file": "missing.xml"})", "missing.xml"}, Case{"[1, 2", "parse"}}) {
    SCOPED_TRACE(c.content);
    writeFile("bad.json", c.content);
    try {
      gf_emuReadScenario("bad.json");
      // Reached when the faulty file was read without an error. An exception of another type would
      // leave the loop and fail the whole test.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // The message has to name both the file and the fault, so that a user can find the mistake.
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(gf_emuReadScenario("none.json"), std::runtime_error);
}

TEST_F(EmuScenarioTest, TraceLinesFollowTheDocumentedFormat) {
  TempFolder folder;
  // Replaces the simulator from SetUp, so the trace time starts again at 0.
  start(gf_testScenario(), EmuOptions{EmuMode::stepped, folder / "trace.txt"});
  gf_emuStepFrames(3);  // 0.1 s
  // The tab in the callsign must come out as a space, because tabs separate the fields of a trace
  // line. The helper steps three more frames, which puts the following lines at 0.200.
  const uint32_t id = createAnnounced("KLM\t12", gf_airborneAt(52.31, 4.77));
  gf_simSetObjectData(handle, defPose, id,
                      PoseBlock{52.3200001, 4.7812345, -0.05, 0.1, std::numbers::pi, 2500.456, 0, 240});
  gf_simTransmitClientEvent(handle, id, navLights, 1, 301);
  gf_simRemoveAiObject(handle, id, 105);
  // Two frames of 1/30 s after 0.2 s give 0.2667, written as 0.267, and the removal is traced at
  // the time it is done.
  gf_emuStepFrames(2);
  const std::vector<std::string> expected{
      "0.100\tCREATE\t10\tAirbus A320 KLM\tKLM 12",
      "0.200\tPOSE\t10\t52.3200001\t4.7812345\t2500.46\t-2.8648\t5.7296\t180.0000",
      "0.200\tEVENT\t10\tNAV_LIGHTS_SET\t1",
      "0.267\tREMOVE\t10",
  };
  EXPECT_EQ(gf_emuTraceLines(), expected);
  // Stopped before the file is read, so that the trace is complete. The lines in memory were
  // checked first.
  gf_emuStop();
  std::string joined;
  for (const std::string& line : expected) joined += line + "\n";
  EXPECT_EQ(readFile(folder / "trace.txt"), joined);
}

TEST(EmuLifecycle, StartRefusesWhatCannotWork) {
  EmuScenario scenario = gf_testScenario();
  scenario.frameRate = 0;
  // A rate of 0 would give a frame no finite length.
  EXPECT_THROW(gf_emuStart(scenario), std::invalid_argument);
  EXPECT_THROW(gf_emuStart(gf_testScenario(), EmuOptions{EmuMode::stepped, "/no/such/folder/trace.txt"}),
               std::runtime_error);
  // Both failed starts must leave nothing running, so stepping is refused as well.
  EXPECT_FALSE(gf_emuIsStarted());
  EXPECT_THROW(gf_emuStepFrames(1), std::logic_error);
}

// Sets an environment variable for one scope and removes it after.
struct ScopedTraceVariable {
  explicit ScopedTraceVariable(const std::string& value) { setenv("ORVA_SIM_TRACE", value.c_str(), 1); }
  ~ScopedTraceVariable() { unsetenv("ORVA_SIM_TRACE"); }
};

// Waits for a condition; the limit is generous and only ends a failing run.
template <typename Condition>
bool lf_eventually(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(EmuRealTime, RunsFramesOnItsOwnThreadFromAScenarioFile) {
  TempFolder folder;
  writeFile(folder / "scenario.json",
            R"({"frame_rate": 100, "launch_after_s": 0.05, "ground_elevation_ft": 10,
                "user": {"track": [{"t": 0, "lat": 52.3, "lon": 4.76, "alt_ft": 10}]},
                "titles": [{"title": "Airbus A320 KLM"}]})");
  ScopedTraceVariable trace((folder / "trace.txt").string());
  // No trace path is given in the options, so the file checked at the end comes from the
  // environment variable.
  gf_emuStart(gf_emuReadScenario(folder / "scenario.json"), EmuOptions{EmuMode::realTime, {}});
  // In real time the simulator's own thread makes the frames, so stepping by hand is refused.
  EXPECT_THROW(gf_emuStepFrames(1), std::logic_error);

  SimHandle handle;
  // Opening fails until the simulator has launched, 0.05 s after the start, so it is tried again
  // and again.
  ASSERT_TRUE(lf_eventually([&] { return gf_simOpen("ORVA", &handle); }));
  gf_simSubscribeToSystemEvent(handle, evAdded, "ObjectAdded");
  gf_simSubscribeToSystemEvent(handle, evFrame, "Frame");
  // Just two fields are registered here, so the definition takes 16 bytes and the pose sent below
  // is an array of two doubles, not a PoseBlock.
  for (const char* name : {"Plane Latitude", "Plane Longitude"})
    gf_simAddDataField(handle, defPose, name, "degree", SimDataType::float64);
  gf_simCreateAiAircraft(handle, "Airbus A320 KLM", "KLM1", gf_airborneAt(52.31, 4.77), 104);
  int frames = 0;
  uint32_t added = 0;
  std::thread::id handlerThread;
  ASSERT_TRUE(lf_eventually([&] {
    gf_simDispatch(handle, [&](const SimReceived& m) {
      handlerThread = std::this_thread::get_id();
      if (m.kind == Kind::frame) ++frames;
      if (m.kind == Kind::objectAddRemove) added = m.objectId;
    });
    // Waits for several frames and the announced aircraft, whichever comes last; the id is needed
    // for the pose.
    return frames >= 3 && added != 0;
  }));
  // Although the frames are made on another thread, the handler runs on the thread that
  // dispatches, so a client's handler needs no lock against its own code.
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  const double pose[2] = {52.32, 4.78};
  gf_simSetObjectData(handle, defPose, added, pose);
  gf_simClose(&handle);
  // Ends the frame thread before the trace file is read.
  gf_emuStop();
  const std::string text = readFile(folder / "trace.txt");
  // Looks for parts of lines and leaves out the times, which differ from run to run in real time.
  EXPECT_NE(text.find("\tCREATE\t10\tAirbus A320 KLM\tKLM1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tPOSE\t10\t52.3200000\t4.7800000\t"), std::string::npos) << text;
}

}  // namespace
}  // namespace tlx::test
