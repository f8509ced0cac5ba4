// AI flight plans: one small ".pln" file per live object with a known route, in the
// flight-plan folder "orig_dest" of the settings folder, handed to the simulator when it is
// MSFS 2020.
//
// Call order: gf_createFlightPlanFolder once per run before the main run; createFlightPlan
// when a live object was created; gf_removeFlightPlanFolder when the run closes.
// Threads: worker thread; the plan goes to the simulator at once (sim_requests.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/aircraft.h"

namespace tlx {

// "{object id}.pln".
std::filesystem::path gf_flightPlanFileName(int32_t objectId);

// The file's text: flight rules (IFR for business jets, large and heavy aircraft, VFR for
// the others), departure and destination as received.
std::string gf_flightPlanText(const AircraftData& aircraft);

// Writes the file (binary, truncated); false when it cannot be opened.
bool gf_writeFlightPlanFile(const std::filesystem::path& path, const AircraftData& aircraft);

// The folder the files are written to; empty until gf_createFlightPlanFolder.
std::filesystem::path gf_flightPlanFolder();

// Tests only: forgets the folder's path (empty again). The run reset keeps it, as between
// runs so far; the next run sets it anew.
void gf_forgetFlightPlanFolder();

// With both origin and destination known: the file written and, with MSFS 2020, handed to
// the simulator; flightPlanWritten tells whether that all worked (failure logged).
void createFlightPlan(LiveAircraft* aircraft);

// Sets the folder's path and creates it (and the settings folder) when missing; true when it
// exists afterwards. A status that cannot be read throws std::filesystem::filesystem_error.
bool gf_createFlightPlanFolder();

// Removes the folder with everything in it; true when it no longer exists. A failure is
// logged; a status that cannot be read throws std::filesystem::filesystem_error.
bool gf_removeFlightPlanFolder();

}  // namespace tlx
