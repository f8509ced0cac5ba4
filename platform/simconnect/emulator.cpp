// The emulated simulator's life: start and stop, the frame step, the real-time thread, the
// scenario events and the inspection.
#include "platform/simconnect/emulator.h"

#include <fmt/format.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "platform/simconnect/emu_state.h"

namespace tlx {
namespace emu {
namespace {

// Keeps one emulated simulator in a single State and moves it forward frame by frame. Callers lock
// stateMutex, check that state is not null and then read, change or step it; the helpers expect
// the lock to be held, since one thread cannot take it twice. A frame step applies the scheduled
// launch, quit and flight load, moves the user, announces added and removed objects and queues
// messages for the connections. In real-time mode frameThread does the stepping, so start and stop
// hold lifecycleMutex and join that thread before they replace state.
std::mutex stateMutex;
std::unique_ptr<State> state;

// Start and stop, and the real-time thread with its interruptible sleep.
std::mutex lifecycleMutex;
std::jthread frameThread;
std::mutex sleepMutex;
// The _any variant is needed because its waits accept a stop token. Nothing here notifies it: a
// sleep ends at its deadline or when a stop is requested.
std::condition_variable_any sleepSignal;

constexpr double degree = std::numbers::pi / 180.0;

double lf_frameSeconds(const State& s) { return 1.0 / s.scenario.frameRate; }

// The points must be sorted by rising time. Up to the first point's time the user is held at that
// point, between points it is interpolated, and after the last one it is carried on; an empty
// track gives the default point, on the ground at 0, 0.
EmuTrackPoint lf_trackPointAt(const std::vector<EmuTrackPoint>& track, double t) {
  if (track.empty()) return EmuTrackPoint{};
  if (t <= track.front().timeS) return track.front();
  for (size_t i = 1; i < track.size(); ++i) {
    const EmuTrackPoint& a = track[i - 1];
    const EmuTrackPoint& b = track[i];
    if (t > b.timeS) continue;
    // Here t lies after a and not after b, so f is the share of the segment already flown: from 10
    // s to 20 s, t = 15 gives 0.5.
    const double f = b.timeS > a.timeS ? (t - a.timeS) / (b.timeS - a.timeS) : 1.0;
    const auto mix = [f](double x, double y) { return x + (y - x) * f; };
    // Starting from a copy of a makes onGround hold its earlier value until the next point is
    // passed, since a flag cannot be mixed.
    EmuTrackPoint p = a;
    p.timeS = t;
    p.latitudeDeg = mix(a.latitudeDeg, b.latitudeDeg);
    p.longitudeDeg = mix(a.longitudeDeg, b.longitudeDeg);
    p.altitudeFt = mix(a.altitudeFt, b.altitudeFt);
    p.groundSpeedKt = mix(a.groundSpeedKt, b.groundSpeedKt);
    p.pitchDeg = mix(a.pitchDeg, b.pitchDeg);
    p.bankDeg = mix(a.bankDeg, b.bankDeg);
    // Turns the shorter way round: from 350 to 10 the remainder of -340 is +20, so halfway is 350
    // + 10 + 360 = 720, which fmod brings back to 0. Plain mixing would swing through 180.
    const double turn = std::remainder(b.headingDeg - a.headingDeg, 360.0);
    p.headingDeg = std::fmod(a.headingDeg + turn * f + 360.0, 360.0);
    return p;
  }
  // After the last point: on along its heading at its ground speed.
  EmuTrackPoint p = track.back();
  // Knots times seconds over 3600 gives nautical miles, and 60 of them make one degree of
  // latitude: 360 kt for 10 s is 1 nm, or 1/60 degree northbound. It must be computed before
  // p.timeS is overwritten below.
  const double nm = p.groundSpeedKt * (t - p.timeS) / 3600.0;
  p.latitudeDeg += nm / 60.0 * std::cos(p.headingDeg * degree);
  // A degree of longitude shrinks with the cosine of the latitude, so at 60 degrees north the same
  // eastward distance takes twice as many degrees as at the equator.
  p.longitudeDeg += nm / 60.0 * std::sin(p.headingDeg * degree) / std::cos(p.latitudeDeg * degree);
  p.timeS = t;
  return p;
}

void lf_createUser(State* s) {
  EmuObject user;
  user.id = s->userObjectId;
  user.isUser = true;
  user.title = s->scenario.userTitle;
  user.atcId = s->scenario.userAtcId;
  s->objects[user.id] = user;
  gf_updateUser(s);
}

// Begins a fresh simulator life: frames, simulator time and object ids start over, while
// clockFrames runs on from gf_emuStart. Callers make sure that no life is running.
void lf_launch(State* s) {
  s->launched = true;
  s->quit = false;
  s->frame = 0;
  s->runningFrames = 0;
  s->simTimeS = 0;
  // A negative value means that the user follows the scenario's track. It must be set before
  // lf_createUser, which already computes the first pose.
  s->placedAtS = -1;
  s->objects.clear();
  s->nextObjectId = s->scenario.firstAiObjectId;
  lf_createUser(s);
}

void lf_quit(State* s) {
  for (auto& [id, connection] : s->connections) {
    // A connection that lived through an earlier quit is skipped, so it does not get a second quit
    // message.
    if (!connection.open || connection.simGone) continue;
    SimReceived quit;
    quit.kind = SimReceivedKind::quit;
    gf_queue(&connection, quit);
    // From here on the client calls are refused, but gf_simDispatch still hands out what is
    // queued. A later launch does not clear the flag; the client has to open a new connection.
    connection.simGone = true;
  }
  s->launched = false;
  s->quit = true;
  s->objects.clear();
  // Due frames count in the life that ends here. Left in place, they would come due in the next
  // one, where frames and object ids start over and could match a different object.
  s->pendingAdds.clear();
  s->pendingRemovals.clear();
}

void lf_loadFlight(State* s, std::string_view fileName, bool asFileNameEvent) {
  SimReceived message;
  message.kind = asFileNameEvent ? SimReceivedKind::fileNameEvent : SimReceivedKind::event;
  message.fileName = fileName;
  gf_queueSystemEvent(s, "FlightLoaded", message);
}

// Handles the additions before the removals, so an object due for both in one frame is announced
// as added first. Entries whose object has already gone are dropped without a message.
void lf_announceDue(State* s) {
  std::erase_if(s->pendingAdds, [s](const PendingAnnouncement& due) {
    // An object added at frame 10 with a delay of 3 is due at 13 and is announced by the step that
    // raises frame to 13.
    if (due.dueFrame > s->frame) return false;
    if (const EmuObject* object = gf_findObject(s, due.objectId)) {
      SimReceived added;
      added.kind = SimReceivedKind::objectAddRemove;
      added.objectId = object->id;
      added.objectType = object->type;
      gf_queueSystemEvent(s, "ObjectAdded", added);
    }
    return true;
  });
  std::erase_if(s->pendingRemovals, [s](const PendingAnnouncement& due) {
    if (due.dueFrame > s->frame) return false;
    const auto it = s->objects.find(due.objectId);
    if (it != s->objects.end()) {
      SimReceived removed;
      removed.kind = SimReceivedKind::objectAddRemove;
      removed.objectId = due.objectId;
      removed.objectType = it->second.type;
      s->objects.erase(it);
      gf_trace(s, gf_traceRemove(*s, due.objectId));
      gf_queueSystemEvent(s, "ObjectRemoved", removed);
    }
    return true;
  });
}

// Queues one answer for each standing request of each live connection, and forgets requests whose
// object no longer exists, so a removed object ends its own updates.
void lf_servePeriodicRequests(State* s) {
  for (auto& entry : s->connections) {
    auto* connection = &entry.second;  // a lambda may not capture a structured binding in C++20
    if (!connection->open || connection->simGone) continue;
    std::erase_if(connection->everySecond, [&](const PeriodicRequest& request) {
      if (!gf_findObject(s, request.objectId)) return true;  // the object is gone
      gf_queueObjectData(s, connection, request, SimReceivedKind::objectData, 0, 0);
      return false;
    });
  }
}

void lf_stepFrame(State* s) {
  const EmuScenario& sc = s->scenario;
  ++s->clockFrames;
  // Multiplying the frame count instead of adding up periods keeps rounding errors from growing
  // over a long run.
  s->clockS = static_cast<double>(s->clockFrames) * lf_frameSeconds(*s);
  // The quit flag keeps the schedule from launching again after a quit; only gf_emuLaunch does
  // that, and lf_launch then clears the flag.
  if (!s->launched && !s->quit && s->clockS >= sc.launchAfterS) lf_launch(s);
  if (sc.quitAfterS && !s->quitDone && s->clockS >= *sc.quitAfterS) {
    // The clock stays past quitAfterS for good, so without this mark a simulator relaunched by
    // gf_emuLaunch would quit again at its next step.
    s->quitDone = true;
    lf_quit(s);
  }
  if (sc.loadFlightAfterS && s->launched && !s->flightLoadDone && s->clockS >= *sc.loadFlightAfterS) {
    s->flightLoadDone = true;
    lf_loadFlight(s, "flights/scenario.FLT", true);
  }
  if (!s->launched) return;

  // Answers what clients asked since the last step, before the frame counter and the user move on.
  gf_answerByTypeRequests(s);
  ++s->frame;
  // The small addition guards against products that land just below a whole number: at 49 frames
  // per second, 49 * (1.0 / 49) comes out slightly under 1 and would floor to 0.
  const auto wholeSeconds = [s] { return static_cast<uint64_t>(std::floor(s->simTimeS + 1e-9)); };
  const uint64_t secondBefore = wholeSeconds();
  // While the flight is paused, simulator time stands still and periodic data stops with it, but
  // frames, announcements and Frame events go on.
  if (sc.flightRunning) {
    ++s->runningFrames;
    s->simTimeS = static_cast<double>(s->runningFrames) * lf_frameSeconds(*s);
  }
  gf_updateUser(s);
  lf_announceDue(s);
  // Runs after the user has moved and removed objects are erased, so the answers carry this
  // frame's state. At 30 frames per second it is reached at running frames 30, 60 and so on.
  if (wholeSeconds() != secondBefore) lf_servePeriodicRequests(s);

  SimReceived frame;
  frame.kind = SimReceivedKind::frame;
  frame.frameRate = static_cast<float>(sc.frameRate);
  frame.simSpeed = 1.0F;
  gf_queueSystemEvent(s, "Frame", frame);
  if (s->traceFile.is_open()) s->traceFile.flush();
}

// Waits for absolute deadlines, so the time a step takes does not add to the period. After a slow
// step the next deadlines may already have passed, and the loop catches up without sleeping.
void lf_runFrames(std::stop_token stop, double frameRate) {
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / frameRate));
  auto deadline = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    deadline += period;
    {
      std::unique_lock lock(sleepMutex);
      // Sleeps on its own mutex, leaving stateMutex free for clients between frames. The predicate
      // is always false, so early wake-ups do not cut the wait short.
      sleepSignal.wait_until(lock, stop, deadline, [] { return false; });
    }
    if (stop.stop_requested()) break;
    std::lock_guard lock(stateMutex);
    if (state) lf_stepFrame(state.get());
  }
}

// Call with stateMutex held, and use the reference only while it stays held. A caller's lock guard
// releases the mutex when this throws.
State& lf_steppedState(const char* caller) {
  if (!state) throw std::logic_error(fmt::format("{}: the emulated simulator is not started", caller));
  if (state->options.mode != EmuMode::stepped)
    throw std::logic_error(fmt::format("{}: the emulated simulator runs in real time", caller));
  return *state;
}

// Takes a pointer to the State member, so one body serves all the logs. The copy is made under the
// lock and is the caller's own; without a running emulator it is empty.
template <typename Entry>
std::vector<Entry> lf_copy(const std::deque<Entry> State::*log) {
  std::lock_guard lock(stateMutex);
  if (!state) return {};
  return {((*state).*log).begin(), ((*state).*log).end()};
}

}  // namespace

// Shared with the client calls, which lock this mutex before they ask gf_emuState for the pointer
// and keep it locked while they use it.
std::mutex& gf_emuMutex() { return stateMutex; }
State* gf_emuState() { return state.get(); }

size_t gf_logCap(const State& s) {
  return s.options.mode == EmuMode::realTime ? 10000 : std::numeric_limits<size_t>::max();
}

// Accepts the alias simUserObject as well as real ids. The result is null before a launch and
// after a quit, when there are no objects, and it must not be kept beyond the lock.
EmuObject* gf_findObject(State* s, uint32_t objectId) {
  const auto it = s->objects.find(objectId == simUserObject ? s->userObjectId : objectId);
  return it == s->objects.end() ? nullptr : &it->second;
}

const EmuTitle* gf_findTitle(const State& s, std::string_view title) {
  const auto it = s.titles.find(title);
  return it == s.titles.end() ? nullptr : &it->second;
}

EmuObject* gf_addObject(State* s, std::string_view title, std::string_view atcId, SimObjectType type,
                        const SimInitialPosition& position, uint32_t creatorConnection) {
  EmuObject object;
  object.id = s->nextObjectId++;
  object.type = type;
  object.creatorConnection = creatorConnection;
  object.title = title;
  object.atcId = gf_cutUtf8(atcId, 31);
  EmuPose& p = object.pose;
  p.timeS = s->simTimeS;
  p.latitudeDeg = position.latitudeDeg;
  p.longitudeDeg = position.longitudeDeg;
  p.headingRad = position.headingDeg * degree;
  p.airspeedKt = position.airspeedKt;
  // On the ground the altitude and pitch in the given position are ignored: with ground at 300 ft
  // and a resting height of 8 ft the object is placed at 308 ft. An unknown title takes the
  // EmuTitle defaults.
  if (position.onGround) {
    const EmuTitle* resting = gf_findTitle(*s, title);
    p.altitudeFt = s->scenario.groundElevationFt + (resting ? resting->staticCgFt : EmuTitle{}.staticCgFt);
    p.pitchRad = resting ? resting->staticPitchRad : 0.0;
  } else {
    p.altitudeFt = position.altitudeFt;
    p.pitchRad = position.pitchDeg * degree;
    p.bankRad = position.bankDeg * degree;
  }
  object.onGround = gf_restsOnGround(*s, object);
  // The local object has been moved from after this line, so what follows must use stored.
  EmuObject& stored = s->objects[object.id] = std::move(object);
  s->pendingAdds.push_back({stored.id, s->frame + static_cast<uint64_t>(s->scenario.addedDelayFrames)});
  // Objects the simulator made itself carry creator 0 and get no CREATE line in the trace.
  if (creatorConnection != 0) gf_trace(s, gf_traceCreate(*s, stored));
  return &stored;
}

void gf_updateUser(State* s) {
  EmuObject* user = gf_findObject(s, simUserObject);
  if (!user) return;
  const bool placed = s->placedAtS >= 0;
  const EmuTrackPoint p =
      placed ? lf_trackPointAt({s->placedUser}, s->simTimeS - s->placedAtS + s->placedUser.timeS)
             : lf_trackPointAt(s->scenario.userTrack, s->simTimeS);
  user->pose = EmuPose{s->simTimeS,         p.latitudeDeg,      p.longitudeDeg,        p.altitudeFt,
                       p.pitchDeg * degree, p.bankDeg * degree, p.headingDeg * degree, 0.0,
                       p.groundSpeedKt};
  user->onGround = p.onGround;
}

// Height above the scenario's ground decides, with 1 ft of tolerance: at a resting height of 8 ft,
// anything up to 9 ft counts as on the ground.
bool gf_restsOnGround(const State& s, const EmuObject& object) {
  const EmuTitle* resting = gf_findTitle(s, object.title);
  const double cgFt = resting ? resting->staticCgFt : EmuTitle{}.staticCgFt;
  return object.pose.altitudeFt - s.scenario.groundElevationFt <= cgFt + 1.0;
}

// Haversine formula on a sphere, taking degrees. One degree along a meridian gives about 111,195
// m. The cap at 1.0 keeps rounding near opposite points from pushing asin out of its domain.
double gf_distanceMeters(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * degree;
  const double dLon = (lon2 - lon1) * degree;
  const double a = std::pow(std::sin(dLat / 2), 2) +
                   std::cos(lat1 * degree) * std::cos(lat2 * degree) * std::pow(std::sin(dLon / 2), 2);
  return 2.0 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(a)));
}

// The object stays in place and can still be found until lf_announceDue erases it. The removing
// mark lets gf_simRemoveAiObject avoid a second entry.
void gf_scheduleRemoval(State* s, EmuObject* object) {
  object->removing = true;
  s->pendingRemovals.push_back(
      {object->id, s->frame + static_cast<uint64_t>(s->scenario.removedDelayFrames)});
}

// Erases at once, without the removal delay. Entries still waiting for these objects later find
// nothing, so no second ObjectRemoved follows. The id must not be 0, which would match the user
// and the simulator's own objects.
void gf_removeObjectsOf(State* s, uint32_t connectionId) {
  std::erase_if(s->objects, [&](const auto& entry) {
    const EmuObject& object = entry.second;
    if (object.creatorConnection != connectionId) return false;
    gf_trace(s, gf_traceRemove(*s, object.id));
    SimReceived removed;
    removed.kind = SimReceivedKind::objectAddRemove;
    removed.objectId = object.id;
    removed.objectType = object.type;
    gf_queueSystemEvent(s, "ObjectRemoved", removed);
    return true;
  });
}

}  // namespace emu

using namespace emu;

void gf_emuStart(const EmuScenario& scenario, const EmuOptions& options) {
  // Written as a negated range so that NaN is refused too. Throwing before any lock or change
  // leaves a running emulator untouched.
  if (!(scenario.frameRate > 0 && scenario.frameRate <= 1000))
    throw std::invalid_argument(
        fmt::format("Emulated simulator: frame rate {} is not within (0, 1000]", scenario.frameRate));
  std::lock_guard life(lifecycleMutex);
  frameThread = std::jthread();  // stops and joins a running one
  {
    std::lock_guard lock(stateMutex);
    // Ends the old emulator before the new one opens its trace, so its file is closed even when
    // both use the same path. If the opening fails, no emulator is left running.
    state.reset();
  }
  auto fresh = std::make_unique<State>();
  fresh->scenario = scenario;
  fresh->options = options;
  if (fresh->options.tracePath.empty() && options.mode == EmuMode::realTime)
    if (const char* named = std::getenv("ORVA_SIM_TRACE")) fresh->options.tracePath = named;
  if (!fresh->options.tracePath.empty()) {
    fresh->traceFile.open(fresh->options.tracePath, std::ios::binary | std::ios::trunc);
    if (!fresh->traceFile)
      throw std::runtime_error(fmt::format("Emulated simulator: cannot write the trace file {}",
                                           fresh->options.tracePath.string()));
  }
  const bool year2024 = scenario.simulatorYear == 2024;
  fresh->userObjectId = scenario.userObjectId ? scenario.userObjectId : (year2024 ? 0x1000001U : 1U);
  // Stored in the copied scenario because lf_launch reads it again at each launch.
  if (fresh->scenario.firstAiObjectId == 0) fresh->scenario.firstAiObjectId = year2024 ? 0x1000100U : 10U;
  for (const EmuTitle& title : scenario.titles) fresh->titles.emplace(title.title, title);
  // The new state is still private here, so no lock is needed, and a client can connect right
  // after gf_emuStart without a frame having been stepped.
  if (scenario.launchAfterS <= 0) lf_launch(fresh.get());
  {
    std::lock_guard lock(stateMutex);
    state = std::move(fresh);
  }
  // Started last, when the state it steps is in place.
  if (options.mode == EmuMode::realTime) frameThread = std::jthread(lf_runFrames, scenario.frameRate);
}

void gf_emuStop() {
  std::lock_guard life(lifecycleMutex);
  // Joins before stateMutex is taken: the frame thread locks that mutex for each step, so joining
  // it while holding the mutex could wait forever.
  frameThread = std::jthread();
  std::lock_guard lock(stateMutex);
  state.reset();
}

bool gf_emuIsStarted() {
  std::lock_guard lock(stateMutex);
  return state != nullptr;
}

void gf_emuStepFrames(int count) {
  std::lock_guard lock(stateMutex);
  State& s = lf_steppedState("gf_emuStepFrames");
  for (int i = 0; i < count; ++i) lf_stepFrame(&s);
}

void gf_emuStepSeconds(double seconds) {
  int frames = 0;
  {
    std::lock_guard lock(stateMutex);
    // Rounds to the nearest frame: 0.5 s at 30 frames per second is 15 frames. The lock ends with
    // this block because gf_emuStepFrames takes it again.
    frames =
        static_cast<int>(std::llround(seconds * lf_steppedState("gf_emuStepSeconds").scenario.frameRate));
  }
  gf_emuStepFrames(frames);
}

void gf_emuLaunch() {
  std::lock_guard lock(stateMutex);
  if (state && !state->launched) lf_launch(state.get());
}

void gf_emuQuit() {
  std::lock_guard lock(stateMutex);
  if (state && state->launched) lf_quit(state.get());
}

void gf_emuSetFlightRunning(bool running) {
  std::lock_guard lock(stateMutex);
  // Setting the same value again sends nothing, so subscribers see only real changes.
  if (!state || state->scenario.flightRunning == running) return;
  state->scenario.flightRunning = running;
  SimReceived sim;
  sim.kind = SimReceivedKind::event;
  sim.eventData = running ? 1 : 0;
  gf_queueSystemEvent(state.get(), "Sim", sim);
}

void gf_emuLoadFlight(std::string_view fileName, bool asFileNameEvent) {
  std::lock_guard lock(stateMutex);
  if (state && state->launched) lf_loadFlight(state.get(), fileName, asFileNameEvent);
}

void gf_emuPlaceUser(const EmuTrackPoint& point) {
  std::lock_guard lock(stateMutex);
  if (!state) return;
  state->placedUser = point;
  // The track time continues from the point's own timeS: placed with timeS 100 at simulator time
  // 20, the user is evaluated at 105 when simulator time is 25, five seconds past the point.
  state->placedAtS = state->simTimeS;
  gf_updateUser(state.get());
}

uint32_t gf_emuAddForeignObject(std::string_view title, std::string_view atcId, SimObjectType type,
                                const SimInitialPosition& position) {
  std::lock_guard lock(stateMutex);
  if (!state || !state->launched) return 0;
  // Creator 0 keeps the object when a client closes. Unlike gf_simCreateAiAircraft, this neither
  // requires an installed title nor checks maxObjects.
  return gf_addObject(state.get(), title, atcId, type, position, 0)->id;
}

void gf_emuInjectMessage(const SimReceived& message) {
  std::lock_guard lock(stateMutex);
  if (!state) return;
  for (auto& [id, connection] : state->connections)
    if (connection.open) gf_queue(&connection, message);
}

std::vector<EmuObject> gf_emuObjects() {
  std::lock_guard lock(stateMutex);
  std::vector<EmuObject> objects;
  if (!state) return objects;
  if (const EmuObject* user = gf_findObject(state.get(), simUserObject)) objects.push_back(*user);
  for (const auto& [id, object] : state->objects)
    if (!object.isUser) objects.push_back(object);
  return objects;
}

std::optional<EmuObject> gf_emuObject(uint32_t objectId) {
  std::lock_guard lock(stateMutex);
  const EmuObject* object = state ? gf_findObject(state.get(), objectId) : nullptr;
  return object ? std::optional<EmuObject>(*object) : std::nullopt;
}

std::vector<EmuClientEventRecord> gf_emuClientEventLog() { return lf_copy(&State::clientEvents); }
std::vector<EmuReleaseRecord> gf_emuReleaseLog() { return lf_copy(&State::releases); }
std::vector<EmuCallRecord> gf_emuCallLog() { return lf_copy(&State::calls); }
std::vector<std::string> gf_emuTraceLines() { return lf_copy(&State::traceLines); }

std::vector<EmuConnectionView> gf_emuConnections() {
  std::lock_guard lock(stateMutex);
  std::vector<EmuConnectionView> views;
  if (!state) return views;
  for (const auto& [id, connection] : state->connections) views.push_back(connection.view);
  return views;
}

double gf_emuSimTime() {
  std::lock_guard lock(stateMutex);
  return state ? state->simTimeS : 0.0;
}

uint64_t gf_emuFrameCount() {
  std::lock_guard lock(stateMutex);
  return state ? state->frame : 0;
}

}  // namespace tlx
