// The identity of a live aircraft already known: a report with another callsign, route,
// registration, livery or type is taken over, and with GUID_CHANGES on an ACTIVE aircraft
// is removed and created again with its new identity (a respawn).
//
// Call order: the record dispatch calls respawnIfChanged for every report of a known hexid;
// liveryRespawn starts the removal, the simulator's OBJECT_REMOVED sends the record back to
// BUFFER (sim_events.h) and the birth creates it again.
// Threads: the worker thread (the Traffic Reader thread for the buffered start, while no
// tick runs).
#pragma once

#include "engine/aircraft.h"
#include "engine/traffic_records.h"

namespace tlx {

// True when the report's sample is to be used, false when the report is dropped.
bool respawnIfChanged(LiveAircraft* aircraft, const LiveTrafficRecord& record);

// Destination, origin, callsign and registration: each non-empty one that differs is taken.
void mergeIdentityFrom(LiveAircraft* aircraft, const LiveTrafficRecord& record);
// Fills an empty route end; false when something was taken or the route changed (then taken).
bool fillMissingRoute(LiveAircraft* aircraft, const LiveTrafficRecord& record);
// True when the report's registration leaves livery and type as they are; the registration
// is taken in any case.
bool identityUnchanged(LiveAircraft* aircraft, const LiveTrafficRecord& record);
bool liveryChanged(LiveAircraft* aircraft, const LiveTrafficRecord& record);
bool typeChanged(LiveAircraft* aircraft, const LiveTrafficRecord& record);
// Livery forgotten, phase BIRTH: the next birth chooses livery, stand and phase anew.
void resetToBirth(LiveAircraft* aircraft);

// Removal of an ACTIVE aircraft that comes back where it is, in LIVERYRESPAWN. The state is
// set only once the removal is queued, so a failure leaves the aircraft as it was.
void liveryRespawn(LiveAircraft* aircraft);

}  // namespace tlx
