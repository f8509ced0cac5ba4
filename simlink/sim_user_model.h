// The type of the user's aircraft: its title as the window shows it, and its model mapped to
// an ICAO type, whose half wing span and category the collision rules use.
//
// Call order: the replies to the title and model requests (sim_user.h) arrive in that order,
// so the model is mapped knowing the title. The run reset puts everything back
// (gf_resetUserModel). The aircraft database must be read before the first model reply.
// Threads: the handlers run on the SimClient thread inside the dispatch; the values are
// atomic or guarded, and userDataKnown is stored after the half span and category it
// vouches for.
#pragma once

#include <atomic>
#include <string>

#include "platform/simconnect/sim_types.h"
#include "refdata/aircraft_category.h"

namespace tlx {

extern std::atomic<double> userHalfSpan;  // nm
extern std::atomic<AircraftCategory> userCategory;
extern std::atomic<bool> userDataKnown;

// Main window: the wing span of the user's aircraft is known (set at start).
extern std::atomic<bool> userModelKnown;

// Main window: the user's aircraft title (or "Unknown (encrypted?) aircraft").
std::string gf_userAircraftTitle();

// The title, cut to 48 characters, is shown and logged when it changed; an empty one is
// only logged.
void onUserTitle(const SimReceived& message);

// The "ATC MODEL" is mapped to an ICAO type (the title decides between variants), whose half wing span and
// category become the user's; a model without a known span leaves the database's largest.
// Raises UserErrorException 73 when a standard exception stops the mapping.
void onUserModel(const SimReceived& message);

// Run reset: title, half span, category, the known flags and the window's title text.
void gf_resetUserModel();

}  // namespace tlx
