// The tables of the simulator identifiers and their registration on a connection.
#include "simlink/sim_identifiers.h"

#include "platform/simconnect/sim_api.h"

namespace tlx {
namespace {

using T = SimDataType;

// As in every field table here, the order is the layout of the data block: whoever fills or reads
// the block must use the same order and types. The suffixes :1 and :2 choose the engine.
constexpr std::array<DataFieldSpec, 3> aiControls{{
    {"SPOILERS HANDLE POSITION", "percent", T::float64},
    {"GENERAL ENG THROTTLE LEVER POSITION:1", "percent", T::float64},
    {"GENERAL ENG THROTTLE LEVER POSITION:2", "percent", T::float64},
}};

// The first six fields of both position blocks.
constexpr std::array<DataFieldSpec, 6> placeAndAttitude{{
    {"Plane Latitude", "degree", T::float64},
    {"Plane Longitude", "degree", T::float64},
    {"Plane Pitch degrees", "radians", T::float64},
    {"Plane Bank degrees", "radians", T::float64},
    {"Plane Heading degrees true", "radians", T::float64},
    {"Plane Altitude", "feet", T::float64},
}};

// Joins two field tables at compile time, the first one's fields in front. For aiPosition N is 6
// and M is 2: the first loop fills indexes 0 to 5, the second 6 and 7.
template <size_t N, size_t M>
constexpr std::array<DataFieldSpec, N + M> lf_join(const std::array<DataFieldSpec, N>& first,
                                                   const std::array<DataFieldSpec, M>& second) {
  std::array<DataFieldSpec, N + M> joined{};
  for (size_t i = 0; i < N; ++i) joined[i] = first[i];
  for (size_t i = 0; i < M; ++i) joined[N + i] = second[i];
  return joined;
}

constexpr std::array<DataFieldSpec, 2> aiMotion{{
    {"Vertical Speed", "feet per second", T::float64},
    {"Airspeed True", "knots", T::float64},
}};

// Follows the six shared fields in the user's block. The time, date and light fields are 64-bit
// integers, the two before them 64-bit floating point, so each takes 8 bytes.
constexpr std::array<DataFieldSpec, 6> userState{{
    {"Plane Alt Above Ground", "feet", T::float64},
    {"Ground Velocity", "knots", T::float64},
    {"ZULU TIME", "Seconds", T::int64},
    {"ZULU DAY OF YEAR", "Number", T::int64},
    {"ZULU YEAR", "Number", T::int64},
    {"LIGHT STATES", "Mask", T::int64},
}};

// Eight fields of 8 bytes, a block of 64 bytes. A change to placeAndAttitude moves the fields
// behind it in this block and in the user's.
constexpr auto aiPosition = lf_join(placeAndAttitude, aiMotion);
// Twelve fields of 8 bytes, a block of 96 bytes; the height above ground starts at byte 48.
constexpr auto userPosition = lf_join(placeAndAttitude, userState);

// Three 8-byte values, then a text of fixed 32 bytes: 56 bytes in all.
constexpr std::array<DataFieldSpec, 4> aiGround{{
    {"Plane Alt Above Ground", "feet", T::float64},
    {"Ground Altitude", "feet", T::float64},
    {"SIM ON GROUND", "Bool", T::int64},
    {"ATC ID", "", T::string32},
}};

constexpr std::array<DataFieldSpec, 2> staticCg{{
    {"Static CG to Ground", "feet", T::float64},
    {"Static Pitch", "radians", T::float64},
}};

constexpr std::array<DataFieldSpec, 1> lightStates{{{"Light On States", "Mask", T::int64}}};
// A text of variable length, so its reply has no fixed size, unlike the 32-byte model text below.
// A field added behind it would have no fixed offset.
constexpr std::array<DataFieldSpec, 1> userTitle{{{"TITLE", "", T::stringV}}};
constexpr std::array<DataFieldSpec, 1> userModel{{{"ATC MODEL", "", T::string32}}};
constexpr std::array<DataFieldSpec, 1> userOnGround{{{"SIM ON GROUND", "Bool", T::int64}}};

}  // namespace

// The ids come back in the event messages and choose the branch in lf_onEvent and
// onObjectAddRemove. The array size is also declared in the header: with too few entries the rest
// would be filled with zeros and registered as well.
const std::array<SystemEventSpec, 5> systemEventSubscriptions{{
    {EVT_SIM, "Sim"},
    {EVT_OBJECT_ADDED, "ObjectAdded"},
    {EVT_OBJECT_REMOVED, "ObjectRemoved"},
    {EVT_FLIGHT_LOADED, "FlightLoaded"},
    {EVT_FRAME, "Frame"},
}};

// Each entry holds a span, not a copy, so the field tables must live as long as this one; at
// namespace scope they last for the whole program.
const std::array<DataDefinitionSpec, 9> dataDefinitions{{
    {DEF_USER_TITLE, userTitle},
    {DEF_USER_MODEL, userModel},
    {DEF_USER_ON_GROUND, userOnGround},
    {DEF_AI_POSITION, aiPosition},
    {DEF_USER_POSITION, userPosition},
    {DEF_STATIC_CG, staticCg},
    {DEF_LIGHT_STATES, lightStates},
    {DEF_AI_GROUND, aiGround},
    {DEF_AI_CONTROLS, aiControls},
}};

// An event must be listed here before it can be transmitted by its id. All 17 client event ids
// have an entry.
const std::array<ClientEventSpec, 17> clientEventMappings{{
    {GEAR_SET, "GEAR_SET"},
    {ENGINE_AUTO_START, "ENGINE_AUTO_START"},
    {ENGINE_AUTO_SHUTDOWN, "ENGINE_AUTO_SHUTDOWN"},
    {THROTTLE_SET, "THROTTLE_SET"},
    {FLAPS_SET, "FLAPS_SET"},
    {SPOILERS_SET, "SPOILERS_SET"},
    {NAV_LIGHTS_SET, "NAV_LIGHTS_SET"},
    {BEACON_LIGHTS_SET, "BEACON_LIGHTS_SET"},
    {LANDING_LIGHTS_SET, "LANDING_LIGHTS_SET"},
    {TAXI_LIGHTS_SET, "TAXI_LIGHTS_SET"},
    {STROBES_SET, "STROBES_SET"},
    {LOGO_LIGHTS_SET, "LOGO_LIGHTS_SET"},
    {CABIN_LIGHTS_SET, "CABIN_LIGHTS_SET"},
    {ALL_LIGHTS_TOGGLE, "ALL_LIGHTS_TOGGLE"},
    {FREEZE_LATITUDE_LONGITUDE_SET, "FREEZE_LATITUDE_LONGITUDE_SET"},
    {FREEZE_ALTITUDE_SET, "FREEZE_ALTITUDE_SET"},
    {FREEZE_ATTITUDE_SET, "FREEZE_ATTITUDE_SET"},
}};

// ENGINE_AUTO_START is mapped but stays out of the group.
const std::array<ClientEventId, 16> aiEventGroupMembers{NAV_LIGHTS_SET,
                                                        BEACON_LIGHTS_SET,
                                                        LANDING_LIGHTS_SET,
                                                        TAXI_LIGHTS_SET,
                                                        STROBES_SET,
                                                        LOGO_LIGHTS_SET,
                                                        CABIN_LIGHTS_SET,
                                                        ALL_LIGHTS_TOGGLE,
                                                        FLAPS_SET,
                                                        SPOILERS_SET,
                                                        GEAR_SET,
                                                        ENGINE_AUTO_SHUTDOWN,
                                                        THROTTLE_SET,
                                                        FREEZE_LATITUDE_LONGITUDE_SET,
                                                        FREEZE_ALTITUDE_SET,
                                                        FREEZE_ATTITUDE_SET};

// The order matters: client events are mapped before they join the group, and the group has its
// members before it gets its priority. Run it once per connection, because a second run would
// append the data fields again.
void setupSimConnectDefinitions(const SimHandle& handle) {
  for (const SystemEventSpec& event : systemEventSubscriptions)
    gf_simSubscribeToSystemEvent(handle, event.id, event.name);
  // Each call appends one field to the definition, so the order of the calls sets the layout of
  // the block. The nine definitions make 33 calls, from one for the user's title to twelve for the
  // user's position.
  for (const DataDefinitionSpec& definition : dataDefinitions)
    for (const DataFieldSpec& field : definition.fields)
      gf_simAddDataField(handle, definition.id, field.variable, field.units, field.type);
  for (const ClientEventSpec& event : clientEventMappings)
    gf_simMapClientEvent(handle, event.id, event.simEvent);
  for (const ClientEventId event : aiEventGroupMembers) addEventToGroup(handle, event);
  gf_simSetGroupPriority(handle, GROUP_AI_EVENTS, AI_EVENTS_GROUP_PRIORITY);
}

// The true makes the event maskable: a client of higher priority may keep it from those of lower
// priority.
bool addEventToGroup(const SimHandle& handle, ClientEventId event) {
  return gf_simAddClientEventToGroup(handle, GROUP_AI_EVENTS, event, true);
}

}  // namespace tlx
