// The records, kinds and numbers of the simulator client calls (sim_api.h): the handle, the
// data types and periods, a new AI aircraft's start, and the received message. Plain data
// without calls, for the headers that pass these records on.
// Threads: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tlx {

// One connection to the simulator; id 0 is the null handle.
struct SimHandle {
  uint32_t id = 0;
};

enum class SimDataType : uint8_t {
  float64,   // 8 bytes
  int64,     // 8 bytes
  string32,  // 32 bytes, zero-padded, at most 31 text bytes
  stringV,   // the text and one zero byte
};

enum class SimPeriod : uint8_t { once, everySecond };

enum class SimObjectType : uint8_t { user, all, aircraft, groundVehicle };

// The object id that names the user's aircraft in requests and data calls.
inline constexpr uint32_t simUserObject = 0;
inline constexpr uint32_t simHighestGroupPriority = 1;

// Where a new AI aircraft starts. With onGround the simulator puts it on the ground at the
// given latitude and longitude, whatever the altitude.
struct SimInitialPosition {
  double latitudeDeg = 0;
  double longitudeDeg = 0;
  double altitudeFt = 0;
  double pitchDeg = 0;
  double bankDeg = 0;
  double headingDeg = 0;
  bool onGround = false;
  uint32_t airspeedKt = 0;
};

// The kinds of received messages, numbered as the simulator numbers them.
enum class SimReceivedKind : uint32_t {
  exception = 1,
  open = 2,
  quit = 3,
  event = 4,
  objectAddRemove = 5,
  fileNameEvent = 6,
  frame = 7,
  objectData = 8,
  objectDataByType = 9,
  assignedObjectId = 12,
};

// The exceptions the simulator raises, numbered as the simulator numbers them.
enum class SimExceptionCode : uint32_t {
  error = 1,
  unrecognizedId = 3,
  versionMismatch = 5,
  nameUnrecognized = 7,
  eventIdDuplicate = 9,
  tooManyObjects = 11,
  invalidDataType = 18,
  invalidDataSize = 19,
  createObjectFailed = 22,
  loadFlightPlanFailed = 23,
  operationInvalidForObjectType = 24,
};

struct SimVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t buildMajor = 0;
  uint32_t buildMinor = 0;
};

// One received message. Only the fields of its kind are set; the others keep their defaults.
struct SimReceived {
  SimReceivedKind kind = SimReceivedKind::event;

  // exception: the code, the packet id of the refused call and the index of the bad argument
  SimExceptionCode exception = SimExceptionCode::error;
  uint32_t sendId = 0;
  uint32_t index = 0;

  // open
  std::string applicationName;
  SimVersion applicationVersion;

  // event, objectAddRemove, fileNameEvent: the client's id of the subscribed system event
  uint32_t eventId = 0;
  uint32_t eventData = 0;  // event: "Sim" 1 running, 0 not
  std::string fileName;    // fileNameEvent

  // objectAddRemove, objectData, objectDataByType, assignedObjectId
  uint32_t objectId = 0;
  SimObjectType objectType = SimObjectType::aircraft;

  // frame
  float frameRate = 0;
  float simSpeed = 0;

  // objectData, objectDataByType (entries 1..outOf of one reply), assignedObjectId
  uint32_t requestId = 0;
  uint32_t definitionId = 0;
  uint32_t entryNumber = 0;
  uint32_t outOf = 0;
  std::vector<std::byte> data;  // the definition's fields packed in their order
};

using SimHandler = std::function<void(const SimReceived&)>;

}  // namespace tlx
