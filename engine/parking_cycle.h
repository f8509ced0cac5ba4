// The park airport's choice and the static parking cycle: when an airport becomes the park
// airport (the user on the ground at an airport with a stand file, or the nearest listed
// park airport in sight from the air), the start of its plan, the end of the work, and the
// clearing of all static parking when the park airport is given up or the run ends.
//
// Call order: the main loop runs gf_staticParkingCycle in every simulator second that is a
// multiple of 16 and not of 15, with the engine's copy of the user's situation; the closing
// down of a run calls gf_clearStaticParking; the Re-read request gf_checkParkAirports; a new
// DESTINATION gf_addParkAirportEntry.
// Threads: THE WORKER THREAD only (the park airports list is reached under its own lock).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geodesy.h"
#include "engine/user_situation.h"

namespace tlx {

// The next cycle step calculates the plan.
extern bool calculationRequested;
// The user position at the last full update of the park airports' distances.
extern GeoPoint lastCyclePosition;
// Minutes until the next renewal of the parking; 20 once a plan was calculated.
extern std::atomic<int32_t> renewalCountdown;

// Run reset: no calculation requested (the position and the countdown stay, as between runs
// so far).
void gf_resetParkingCycle();

void gf_staticParkingCycle(bool calculateNow, const UserSituation& user);

// No park airport yet: on the ground the closest airport within 5 nm with a usable stand
// file; in the air the first listed park airport within AIRP_RANGE nm while at most
// AIRP_HEIGHT ft above the ground.
void chooseParkAirportOnGround(const UserSituation& user, bool calculateNow);

// In the air only: gives the park airport up when it is out of sight, or when the first
// listed one is in sight and not farther away.
void switchParkAirport(const UserSituation& user);

// Makes the airport of the airport database the park airport; false for an unknown code.
bool announceParkAirport(std::string_view code);

// Disables the parking controls and starts the recording of live flights for the plan.
void startStaticCalculation();

// Reads the park airport's stand file and prepares its plan; on failure the reason is shown
// and the park airport given up.
void calculateStaticParking(const UserSituation& user);

// Removes the statics and the live aircraft at stands or on their way out, then resets.
void gf_clearStaticParking();

// Ends the visit (learned file saved, settings put back) and forgets the park airport.
void resetParkAirport();

// Reads the park airports list again and, with checkReservedStand, takes over a changed
// reserved stand of the park airport (while no parking work runs and the user stands on no
// stand); *text tells what happened. False when the list could not be read.
bool gf_checkParkAirports(bool checkReservedStand, const UserSituation& user, std::string* text);

// Puts the airport first in the park airports list, as a new entry (saved) when it is not
// listed yet.
void gf_addParkAirportEntry(std::string_view code, const GeoPoint& position);

}  // namespace tlx
