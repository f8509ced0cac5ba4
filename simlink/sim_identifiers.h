// The fixed numbers the program uses with the simulator: data definitions with their fields,
// data requests, system events, client events and the one notification group; and their
// registration on a new connection.
//
// Call order: setupSimConnectDefinitions once after every successful open, before the first
// dispatch. The numbers appear in requests, replies and log lines: never change them.
// Threads: the tables are constant and may be read anywhere; setupSimConnectDefinitions and
// addEventToGroup run on the thread that owns the connection.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/simconnect/sim_types.h"

namespace tlx {

enum DataDefinitionId : uint32_t {
  DEF_AI_CONTROLS = 401,    // set on AI objects
  DEF_AI_POSITION = 402,    // the pose set on every live AI object each frame
  DEF_USER_POSITION = 403,  // the user's position and state
  DEF_AI_GROUND = 404,      // asked for every AI aircraft in range
  DEF_STATIC_CG = 405,      // asked once per created object
  DEF_LIGHT_STATES = 406,   // registered, never asked for
  DEF_USER_TITLE = 407,
  DEF_USER_MODEL = 408,
  DEF_USER_ON_GROUND = 409,
};

enum RequestId : uint32_t {
  REQ_AI_IN_RANGE = 101,
  REQ_STATIC_CG = 102,
  REQ_RELEASE_CONTROL = 103,
  REQ_CREATE_AI = 104,
  REQ_REMOVE_AI = 105,
  REQ_USER_TITLE = 106,
  REQ_USER_MODEL = 107,
  REQ_USER_ON_GROUND = 108,
  REQ_USER_POSITION = 109,
  REQ_FLIGHT_PLAN = 110,
};

enum SystemEventId : uint32_t {
  EVT_SIM = 201,
  EVT_OBJECT_ADDED = 202,
  EVT_OBJECT_REMOVED = 203,
  EVT_FRAME = 204,
  EVT_FLIGHT_LOADED = 205,
};

// Each client event is mapped to the simulator event of its name.
enum ClientEventId : uint32_t {
  BEACON_LIGHTS_SET = 206,
  NAV_LIGHTS_SET = 207,
  TAXI_LIGHTS_SET = 208,
  STROBES_SET = 209,
  LANDING_LIGHTS_SET = 210,
  CABIN_LIGHTS_SET = 211,
  LOGO_LIGHTS_SET = 212,
  ALL_LIGHTS_TOGGLE = 213,
  FREEZE_LATITUDE_LONGITUDE_SET = 214,
  FREEZE_ALTITUDE_SET = 215,
  FREEZE_ATTITUDE_SET = 216,
  FLAPS_SET = 217,
  SPOILERS_SET = 218,
  GEAR_SET = 219,
  ENGINE_AUTO_START = 220,
  ENGINE_AUTO_SHUTDOWN = 221,
  THROTTLE_SET = 222,
};

inline constexpr uint32_t GROUP_AI_EVENTS = 301;
inline constexpr uint32_t AI_EVENTS_GROUP_PRIORITY = simHighestGroupPriority;

struct DataFieldSpec {
  std::string_view variable;
  std::string_view units;  // empty for texts
  SimDataType type;
};

struct DataDefinitionSpec {
  DataDefinitionId id;
  std::span<const DataFieldSpec> fields;  // packed in this order
};

struct SystemEventSpec {
  SystemEventId id;
  std::string_view name;
};

struct ClientEventSpec {
  ClientEventId id;
  std::string_view simEvent;
};

// In the order of registration.
extern const std::array<SystemEventSpec, 5> systemEventSubscriptions;
extern const std::array<DataDefinitionSpec, 9> dataDefinitions;
extern const std::array<ClientEventSpec, 17> clientEventMappings;
extern const std::array<ClientEventId, 16> aiEventGroupMembers;

// Registers every system event, data field, client event, group member and the group's
// priority on the connection, in the order of the tables. The results are not tested: a
// refusal comes back later as the simulator's exception. Never throws.
void setupSimConnectDefinitions(const SimHandle& handle);

// Adds the client event to group 301 as maskable; the result is the layer's.
bool addEventToGroup(const SimHandle& handle, ClientEventId event);

}  // namespace tlx
