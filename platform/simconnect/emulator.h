// The emulated simulator behind the client calls of sim_api.h: its scenario, its two modes,
// the scenario events a test or a schedule can cause, and what a test can inspect.
//
// Call order: gf_emuStart (first stops any emulator that runs, which ends its connections);
// then the client calls, the scenario events and the inspection at will; gf_emuStop.
//   Stepped mode: nothing happens until the test calls gf_emuStepFrames or gf_emuStepSeconds;
//   each frame advances the clock by 1 / frameRate seconds. Deterministic.
//   Real-time mode: the emulator's own thread steps one frame every 1 / frameRate seconds.
// The clock runs from gf_emuStart; the simulator accepts connections from launchAfterS on
// (or gf_emuLaunch) until it quits. Simulator time (the user's track, zulu time) runs from
// the launch and only while the flight runs.
//
// Threads: every function may be called from any thread; the stepping functions only in
// stepped mode (they raise std::logic_error in real-time mode). No function here calls a
// client's handler: messages wait in each connection for its gf_simDispatch.
//
// Trace file (real-time mode: EmuOptions::tracePath, else the file named by the environment
// variable ORVA_SIM_TRACE; stepped mode: tracePath only). One line per event, the fields
// separated by one tab, tabs and line breaks inside texts replaced by blanks:
//   <t>  CREATE  <object id>  <title>  <callsign>
//   <t>  POSE    <object id>  <latitude>  <longitude>  <altitude ft>  <pitch>  <bank>  <heading>
//   <t>  EVENT   <object id>  <simulator event name>  <value>
//   <t>  REMOVE  <object id>
// <t> is the simulator time in seconds with 3 decimals; latitude and longitude in degrees
// with 7 decimals; altitude with 2; pitch, bank and heading in degrees with 4 (the simulator
// stores them in radians). Object ids are decimal.
//
// Scenario file (gf_emuReadScenario): one JSON object; every key may be left out:
//   "simulator" 2020 | 2024, "application_name" text, "application_version" [4 numbers],
//   "frame_rate", "launch_after_s", "quit_after_s", "load_flight_after_s", "flight_running",
//   "version_mismatch", "ground_elevation_ft", "first_ai_object_id", "max_objects",
//   "added_delay_frames", "removed_delay_frames",
//   "user": {"object_id", "title", "model", "atc_id", "lights",
//            "track": [{"t", "lat", "lon", "alt_ft", "heading_deg", "gs_kt", "on_ground",
//                       "pitch_deg", "bank_deg"}]},
//   "zulu": {"year", "day_of_year", "seconds"},
//   "titles": [{"title", "static_cg_ft", "static_pitch_deg"}],
//   "liveries_file" path, "default_static_cg_ft", "default_static_pitch_deg".
// Without "titles" and "liveries_file", the installed titles are those of
// output/LiveriesScanned.xml when it exists. Relative paths are taken from the current folder.
// Unknown keys and values of the wrong kind are refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/simconnect/sim_api.h"

namespace tlx {

enum class EmuMode : uint8_t { stepped, realTime };

// An installed aircraft title with its model's resting values.
struct EmuTitle {
  std::string title;
  double staticCgFt = 8.0;
  double staticPitchRad = 0.0;
};

// One point of the user's track. Between points the user moves in a straight line; after the
// last one it flies on along its heading at its ground speed.
struct EmuTrackPoint {
  double timeS = 0;
  double latitudeDeg = 0;
  double longitudeDeg = 0;
  double altitudeFt = 0;
  double headingDeg = 0;
  double groundSpeedKt = 0;
  bool onGround = true;
  double pitchDeg = 0;
  double bankDeg = 0;
};

struct EmuScenario {
  int simulatorYear = 2020;                      // 2020 "KittyHawk", 2024 "SunRise"
  std::optional<std::string> applicationName;    // instead of the simulator's own
  std::optional<SimVersion> applicationVersion;  // instead of the simulator's own
  double frameRate = 30;
  double launchAfterS = 0;
  std::optional<double> quitAfterS;
  std::optional<double> loadFlightAfterS;
  bool flightRunning = true;
  bool versionMismatch = false;  // every open is answered by a version-mismatch exception
  double groundElevationFt = 0;
  uint32_t userObjectId = 0;     // 0: the simulator's own (1; 2024: 0x1000001)
  uint32_t firstAiObjectId = 0;  // 0: the simulator's own (10; 2024: 0x1000100)
  int maxObjects = 1000;
  int addedDelayFrames = 3;
  int removedDelayFrames = 2;
  std::string userTitle = "Airbus A320 Neo Asobo";
  std::string userModel = "A20N";
  std::string userAtcId = "D-ORVA";
  int64_t userLights = 0;
  std::vector<EmuTrackPoint> userTrack;  // empty: standing at 0, 0
  int zuluYear = 2024;
  int zuluDayOfYear = 1;
  double zuluSeconds = 43200;
  std::vector<EmuTitle> titles;
};

struct EmuOptions {
  EmuMode mode = EmuMode::stepped;
  std::filesystem::path tracePath;
};

struct EmuPose {
  double timeS = 0;
  double latitudeDeg = 0;
  double longitudeDeg = 0;
  double altitudeFt = 0;
  double pitchRad = 0;
  double bankRad = 0;
  double headingRad = 0;
  double verticalSpeedFps = 0;
  double airspeedKt = 0;
};

struct EmuObject {
  uint32_t id = 0;
  SimObjectType type = SimObjectType::aircraft;
  bool isUser = false;
  uint32_t creatorConnection = 0;  // the handle id that created it; 0 for the simulator's own
  std::string title;
  std::string atcId;
  EmuPose pose;
  bool onGround = false;  // the user: from its track; AI: height above ground at most its CG + 1 ft
  double spoilersPercent = 0;
  double throttle1Percent = 0;
  double throttle2Percent = 0;
  bool aiReleased = false;
  std::string flightPlanPath;
  std::map<std::string, int32_t> lastEventValues;  // simulator event name -> last value
  bool removing = false;
  std::vector<EmuPose> poseHistory;  // every pose set by a client, oldest first
};

struct EmuClientEventRecord {
  double timeS = 0;
  uint32_t objectId = 0;
  uint32_t clientEventId = 0;
  std::string simEvent;
  int32_t value = 0;
  uint32_t groupId = 0;
};

struct EmuReleaseRecord {
  double timeS = 0;
  uint32_t objectId = 0;
  uint32_t requestId = 0;
};

// One client call: its connection, its name ("open", "dispatch", "createAiAircraft", ...),
// its packet id (0 for calls that take none) and the thread that made it.
struct EmuCallRecord {
  uint32_t connection = 0;
  std::string call;
  uint32_t packetId = 0;
  std::thread::id thread;
};

struct EmuFieldView {
  uint32_t definitionId = 0;
  std::string variable;
  std::string units;
  SimDataType type = SimDataType::float64;
  size_t offset = 0;  // in the data block; fields after a stringV field have none (0)
};

struct EmuSubscriptionView {
  uint32_t clientEventId = 0;
  std::string systemEvent;
};

struct EmuMappingView {
  uint32_t clientEventId = 0;
  std::string simEvent;
};

struct EmuGroupMemberView {
  uint32_t groupId = 0;
  uint32_t clientEventId = 0;
  bool maskable = false;
};

struct EmuConnectionView {
  uint32_t handleId = 0;
  std::string clientName;
  bool open = false;
  uint32_t lastPacketId = 0;
  std::vector<EmuSubscriptionView> subscriptions;  // in the order of the calls
  std::vector<EmuFieldView> fields;                // in the order of the calls
  std::map<uint32_t, size_t> definitionSizes;      // definition id -> block size, 0 when variable
  std::vector<EmuMappingView> mappings;
  std::vector<EmuGroupMemberView> groupMembers;
  std::map<uint32_t, uint32_t> groupPriorities;  // group id -> priority
};

// Lifecycle.
void gf_emuStart(const EmuScenario& scenario, const EmuOptions& options = {});
void gf_emuStop();
bool gf_emuIsStarted();
// Raises std::runtime_error naming the file and the fault.
EmuScenario gf_emuReadScenario(const std::filesystem::path& path);

// Stepped mode.
void gf_emuStepFrames(int count);
void gf_emuStepSeconds(double seconds);

// Scenario events.
void gf_emuLaunch();
// Every connection gets the quit message; then the simulator is gone until gf_emuLaunch.
void gf_emuQuit();
// Sends the "Sim" event when the state changes.
void gf_emuSetFlightRunning(bool running);
// Sends "FlightLoaded" as a file-name event, or as a plain event when asked.
void gf_emuLoadFlight(std::string_view fileName, bool asFileNameEvent = true);
// The user's track from now on: standing at (or flying on from) the point.
void gf_emuPlaceUser(const EmuTrackPoint& point);
// An object the simulator made itself; it is announced by "ObjectAdded" after the delay.
uint32_t gf_emuAddForeignObject(std::string_view title, std::string_view atcId, SimObjectType type,
                                const SimInitialPosition& position);
// Queues a message as it is to every open connection.
void gf_emuInjectMessage(const SimReceived& message);

// Inspection. Real-time mode keeps only the latest entries of each log and history.
std::vector<EmuObject> gf_emuObjects();  // the user first, then by id
std::optional<EmuObject> gf_emuObject(uint32_t objectId);
std::vector<EmuClientEventRecord> gf_emuClientEventLog();
std::vector<EmuReleaseRecord> gf_emuReleaseLog();
std::vector<EmuCallRecord> gf_emuCallLog();
std::vector<EmuConnectionView> gf_emuConnections();  // oldest first
std::vector<std::string> gf_emuTraceLines();         // stepped mode: every trace line so far
double gf_emuSimTime();
uint64_t gf_emuFrameCount();

}  // namespace tlx
