// Inside the emulated simulator: its state and the steps that the client calls and the frame
// loop share. Used by the files of this folder only.
//
// EVERY FUNCTION HERE EXPECTS THE CALLER TO HOLD gf_emuMutex(), and none of them calls a
// client's handler; the dispatch takes messages out under the mutex and runs the handler after
// releasing it.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/simconnect/emulator.h"
#include "platform/simconnect/sim_api.h"

namespace tlx::emu {

// The simulator variables the emulator knows.
enum class Variable : uint8_t {
  latitude,
  longitude,
  pitch,
  bank,
  heading,
  altitude,
  verticalSpeed,
  airspeedTrue,
  altAboveGround,
  groundVelocity,
  zuluTime,
  zuluDayOfYear,
  zuluYear,
  lightStates,
  lightOnStates,
  groundAltitude,
  simOnGround,
  atcId,
  staticCgToGround,
  staticPitch,
  title,
  atcModel,
  spoilersHandle,
  throttle1,
  throttle2,
};

struct Field {
  std::string variable;
  std::string units;
  SimDataType type = SimDataType::float64;
  Variable var = Variable::latitude;
  double unitFactor = 1;  // value in these units = base value / unitFactor
};

struct Definition {
  std::vector<Field> fields;
};

struct PeriodicRequest {
  uint32_t requestId = 0;
  uint32_t definitionId = 0;
  uint32_t objectId = 0;
};

// A request for the objects within a radius of the user, answered at the next frame step.
struct ByTypeRequest {
  uint32_t requestId = 0;
  uint32_t definitionId = 0;
  uint32_t radiusMeters = 0;
  SimObjectType type = SimObjectType::aircraft;
};

struct Connection {
  uint32_t id = 0;
  std::string clientName;
  bool open = true;
  bool simGone = false;  // the simulator quit: only the dispatch of what is left works
  bool quitDelivered = false;
  uint32_t lastPacketId = 0;
  std::map<uint32_t, Definition> definitions;
  std::map<uint32_t, std::string> eventMap;       // client event -> simulator event
  std::map<uint32_t, std::string> subscriptions;  // client event -> system event (canonical)
  std::vector<PeriodicRequest> everySecond;
  std::vector<ByTypeRequest> byTypeRequests;  // waiting for the next frame step
  std::deque<SimReceived> inbox;
  EmuConnectionView view;  // the registrations as a test sees them
};

struct PendingAnnouncement {
  uint32_t objectId = 0;
  uint64_t dueFrame = 0;
};

struct State {
  EmuScenario scenario;
  EmuOptions options;
  bool launched = false;
  bool quit = false;
  bool quitDone = false;
  bool flightLoadDone = false;
  uint64_t clockFrames = 0;    // since gf_emuStart
  uint64_t frame = 0;          // since the launch
  uint64_t runningFrames = 0;  // since the launch, while the flight runs
  double clockS = 0;           // clockFrames / frame rate
  double simTimeS = 0;         // runningFrames / frame rate
  EmuTrackPoint placedUser;    // the track's origin after gf_emuPlaceUser
  double placedAtS = -1;       // sim time of gf_emuPlaceUser; < 0: the scenario's track
  std::map<uint32_t, Connection> connections;
  std::map<uint32_t, EmuObject> objects;  // the user included
  std::map<std::string, EmuTitle, std::less<>> titles;
  uint32_t userObjectId = 0;
  uint32_t nextObjectId = 0;
  std::vector<PendingAnnouncement> pendingAdds;
  std::vector<PendingAnnouncement> pendingRemovals;
  std::deque<EmuClientEventRecord> clientEvents;
  std::deque<EmuReleaseRecord> releases;
  std::deque<EmuCallRecord> calls;
  std::deque<std::string> traceLines;
  std::ofstream traceFile;
};

std::mutex& gf_emuMutex();
State* gf_emuState();  // null when no emulator runs

// Keeps the logs and histories of a real-time run from growing without end.
size_t gf_logCap(const State& state);
template <typename Entry>
void gf_appendCapped(const State& state, std::deque<Entry>* log, Entry entry) {
  log->push_back(std::move(entry));
  while (log->size() > gf_logCap(state)) log->pop_front();
}

// Objects.
EmuObject* gf_findObject(State* state, uint32_t objectId);  // simUserObject names the user
// A new object at the position, announced by "ObjectAdded" after the delay; a client's is traced.
EmuObject* gf_addObject(State* state, std::string_view title, std::string_view atcId, SimObjectType type,
                        const SimInitialPosition& position, uint32_t creatorConnection);
const EmuTitle* gf_findTitle(const State& state, std::string_view title);
void gf_updateUser(State* state);  // the user's object from the track at the sim time
// An AI object rests on the flat ground when its height is at most its static CG height + 1 ft.
bool gf_restsOnGround(const State& state, const EmuObject& object);
double gf_distanceMeters(double lat1, double lon1, double lat2, double lon2);

// Messages.
void gf_queue(Connection* connection, SimReceived message);
void gf_queueException(Connection* connection, SimExceptionCode code, uint32_t sendId, uint32_t index = 0);
// To every open connection subscribed to the system event, with its own client event id.
void gf_queueSystemEvent(State* state, std::string_view systemEvent, SimReceived message);
void gf_queueObjectData(State* state, Connection* connection, const PeriodicRequest& request,
                        SimReceivedKind kind, uint32_t entry, uint32_t outOf);
// The replies to every connection's waiting by-type requests, as of the state before the step.
void gf_answerByTypeRequests(State* state);

// Variables and data blocks.
std::optional<Variable> gf_variableByName(std::string_view name);
bool gf_isTextVariable(Variable var);
// The factor of a unit for the variable's kind of quantity; none when it does not fit.
std::optional<double> gf_unitFactor(Variable var, std::string_view units);
// The block size of the fields, 0 when a field has variable length.
size_t gf_blockSize(const Definition& definition);
std::vector<std::byte> gf_buildBlock(const State& state, const Definition& definition,
                                     const EmuObject& object);
// Stores the settable fields of the block in the object; false when no field was a pose field.
bool gf_applyBlock(const Definition& definition, std::span<const std::byte> block, EmuObject* object);
std::string gf_canonicalSystemEvent(std::string_view name);  // "" when unknown
bool gf_isKnownSimEvent(std::string_view name);

// Removing objects.
void gf_scheduleRemoval(State* state, EmuObject* object);
void gf_removeObjectsOf(State* state, uint32_t connectionId);

// Trace.
void gf_trace(State* state, std::string line);
std::string gf_traceCreate(const State& state, const EmuObject& object);
std::string gf_tracePose(const State& state, const EmuObject& object);
std::string gf_traceEvent(const State& state, uint32_t objectId, std::string_view simEvent, int32_t value);
std::string gf_traceRemove(const State& state, uint32_t objectId);

// Text helpers.
std::string gf_upper(std::string_view text);
std::string gf_cutUtf8(std::string_view text, size_t maxBytes);

}  // namespace tlx::emu
