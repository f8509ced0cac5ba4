// The dispatch table of the simulator's messages and its handlers.
#include "simlink/sim_dispatch.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>

#include "core/log.h"
#include "core/run_state.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_messages.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_recognition.h"
#include "simlink/sim_user.h"

namespace tlx {

std::atomic<bool> simQuitReceived{false};

namespace {

// lf_onFrame counts up to this number before it stores a rate: the frames that bring frameCounter
// to 1 through 29 return early, the one that brings it to 30 stores the rate and starts again from
// 0.
constexpr int32_t framesPerRateSample = 30;

// A loaded flight or file ends the run; the next start serves the new flight.
void lf_newFlight() {
  updateUserParkAirport();
  gf_requestStop(ExitReason::NEW_FLIGHT, 45);
}

void lf_onEvent(const SimReceived& message) {
  switch (message.eventId) {
    case EVT_SIM:
      runState.simRunning.store(message.eventData == 1);
      gf_repaintSimStatus();
      return;
    case EVT_FLIGHT_LOADED:
      gf_logLine("SimConnect: flight loaded event");
      lf_newFlight();
      return;
    default:
      return;
  }
}

// The queued work goes out first and on every frame event. The early return skips only the rate
// sample, so a step meant for each frame must stand before it.
void lf_onFrame(const SimReceived& message) {
  onFrame();
  if (++frameCounter < framesPerRateSample) return;
  frameCounter = 0;
  frameRate.exchange(message.frameRate);
}

// The letters, digits and blanks of the simulator's name.
std::string lf_filteredName(std::string_view name) {
  std::string kept;
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || (c >= '0' && c <= '9') || c == ' ') kept += c;
  }
  return kept;
}

// Takes simConnectLock for the read and gives it back on return, so onException logs without
// holding it. The lock is not recursive: never call this with it held.
bool lf_userPositionKnown() {
  std::lock_guard lock(simConnectLock);
  return gf_isKnownPosition(simUserPosition.latitudeDeg, simUserPosition.longitudeDeg);
}

}  // namespace

std::string formatWrongSimMessage() {
  // Names the simulator that is running, the opposite of the chosen one: with 2020 selected, "24"
  // completes the text to "MSFS 2024". It therefore holds only after onOpen has found a mismatch.
  return fmt::format(
      "MSFS 20{} is running ..., switch Simulator, or select the right sim in the drop down list above",
      msfs2020Selected ? "24" : "20");
}

void dispatchProc(const SimReceived& message) {
  // The raw number lets the cases 16 and 27 stand beside the named kinds, and lets the default
  // case log a kind that has no case.
  const auto id = static_cast<uint32_t>(message.kind);
  switch (id) {
    case static_cast<uint32_t>(SimReceivedKind::exception):
      return onException(message);
    case static_cast<uint32_t>(SimReceivedKind::open):
      return onOpen(message);
    case static_cast<uint32_t>(SimReceivedKind::quit):
      // Cleared before the quit flag is raised, so a thread that sees the quit also sees the
      // simulation as stopped.
      runState.simRunning.store(false);
      simQuitReceived.store(true);
      return;
    case static_cast<uint32_t>(SimReceivedKind::event):
      return lf_onEvent(message);
    case static_cast<uint32_t>(SimReceivedKind::objectAddRemove):
      return onObjectAddRemove(message);
    case static_cast<uint32_t>(SimReceivedKind::fileNameEvent):
      // SimConnect reports a loaded flight with its file name in this kind of message, so the run
      // ends here as it does for EVT_FLIGHT_LOADED in lf_onEvent.
      gf_logError("SimConnect: New file event");
      return lf_newFlight();
    case static_cast<uint32_t>(SimReceivedKind::frame):
      return lf_onFrame(message);
    case static_cast<uint32_t>(SimReceivedKind::objectData):
      return onSimObjectData(message);
    case static_cast<uint32_t>(SimReceivedKind::objectDataByType):
      return onSimObjectDataByType(message);
    // These kinds need no action; their cases only keep them out of the default's log line.
    case static_cast<uint32_t>(SimReceivedKind::assignedObjectId):
    case 16:  // client data
    case 27:  // extended event
      return;
    default:
      gf_logLine("! Unknown Dispatch dwID {}", id);
  }
}

void onOpen(const SimReceived& message) {
  if (message.applicationName.empty()) {
    gf_logLine("! Simulator name empty?");
    return;
  }
  // Set before the name is checked, so a wrong simulator also counts as connected when the errors
  // below are thrown. An empty name has returned above and leaves the flag as it was.
  simConnected.store(true);
  gf_repaintSimStatus();

  const std::string name = lf_filteredName(message.applicationName);
  const bool is2020 = name == "KittyHawk";
  const bool is2024 = name == "SunRise";
  // An unknown name passes this test and is refused by the next one with 77. After both, the name
  // is one of the two, so is2020 alone can choose the label below.
  if ((is2020 && !msfs2020Selected) || (is2024 && msfs2020Selected))
    throw UserErrorException(71, formatWrongSimMessage());
  if (!is2020 && !is2024)
    throw UserErrorException(77, fmt::format("'{}' not being MSFS 2020 or MSFS 2024 connects ... ?", name));

  const SimVersion& v = message.applicationVersion;
  const std::string text = fmt::format("{} ({}.{}.{}.{})", is2020 ? "MSFS 2020" : "MSFS 2024", v.major,
                                       v.minor, v.buildMajor, v.buildMinor);
  gf_logLine("{} connected", text);
  gf_setSimulatorText(text);
  gf_repaintSimStatus();
  gf_clearStatusText();
}

void onException(const SimReceived& message) {
  const auto code = static_cast<uint32_t>(message.exception);
  switch (message.exception) {
    case SimExceptionCode::unrecognizedId:
      if (lf_userPositionKnown() && !gf_isClosing()) gf_logError("SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID");
      return;
    case SimExceptionCode::versionMismatch:
      throw UserErrorException(95, fmt::format("SimConnect Version Mismatch, dwIndex: {}", message.index));
    case SimExceptionCode::tooManyObjects:
      gf_setStatusText("SimConnect: too many objects (max 1000)", true);
      return;
    case SimExceptionCode::invalidDataSize:
      gf_logLine("SIMCONNECT_EXCEPTION_INVALID_DATA_SIZE");
      return;
    case SimExceptionCode::createObjectFailed: {
      // A withdrawn creation is no longer the engine's: nothing to report.
      const std::optional<PendingCreation> refused = gf_takePendingByPacket(message.sendId);
      // The entry has left pendingCreations whatever this test finds, so a waiting creation of the
      // same callsign can go out on a later frame. gf_takePendingByPacket has released
      // simConnectLock by now, as posting requires.
      if (refused && refused->hexid != 0 && !refused->withdrawn)
        gf_postSimMessage({.hexidOrOnGround = refused->hexid, .kind = SimMessageKind::CREATE_FAILED});
      return;
    }
    case SimExceptionCode::loadFlightPlanFailed:
      gf_logError("SimConnect exception: load flight plan failed");
      return;
    case SimExceptionCode::operationInvalidForObjectType:
      gf_logLine("SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OBJECT_TYPE");
      return;
    default:
      gf_logError("SIMCONNECT_EXCEPTION #{}", code);
  }
}

void onObjectAddRemove(const SimReceived& message) {
  if (message.objectType != SimObjectType::aircraft) return;
  if (message.eventId == EVT_OBJECT_ADDED) {
    // With the user at id 2, object 2 is passed over and object 3 is kept for recognition.
    if (message.objectId <= userObjectId.load()) return;
    std::lock_guard lock(simConnectLock);
    addedObjectIds.push_back(static_cast<int32_t>(message.objectId));
  } else if (message.eventId == EVT_OBJECT_REMOVED) {
    {
      // An announced object that was never recognised must not be taken for a later one.
      std::lock_guard lock(simConnectLock);
      // Does nothing if the object was recognised already. The inner braces release the lock
      // before the removal is posted, which happens in either case.
      std::erase(addedObjectIds, static_cast<int32_t>(message.objectId));
    }
    gf_postSimMessage(
        {.objectId = static_cast<int32_t>(message.objectId), .kind = SimMessageKind::OBJECT_REMOVED});
  }
}

void gf_resetQuitReceived() { simQuitReceived.store(false); }

}  // namespace tlx
