// The start-up of a run: the checks and loads before the main run, and the links between
// the subsystems that the run control installs once per process.
//
// Call order: the worker (gf_mainThread) checks the program folder, calls gf_startUp, then
// the livery steps, the hold before the traffic service and the preparations of
// gf_prepareMainRun. Threads: the worker thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "platform/gui/app_window.h"

namespace tlx {

// The folders the program makes beneath the installation folder, in their order.
const std::vector<std::string>& gf_programFolders();

// Raises UserErrorException 41 when the current folder holds no "docs" folder.
void gf_checkDocsFolder();

// Settings, controls, install path, folders, the update check, time shift, time of week,
// reference data. Raises on failure.
void gf_startUp();

// Creates the program folders and removes the two stale regcode backups.
void gf_createProgramFolders();

// The first run's update check (a restart skips it); false when a new version was fetched
// and the stop NEW VERSION requested: the start-up then ends at once.
bool gf_firstRunUpdateCheck();

// Removes a trailing "\Community" (or "/Community") from a longer path and saves it.
void gf_stripCommunitySuffix(StringParameter* installPath);

// The seconds to hold before the traffic service may be visited again: 0 to 2, also for a
// stored time in the future or far in the past.
int64_t gf_serviceHoldSeconds(int64_t nowSeconds, int64_t lastEpochSeconds);

// Holds that long (logged), polling the stop flags.
void gf_holdBeforeService(int64_t holdSeconds);

// Production mode: the run ends after its start-up, with exit code 0.
void gf_stopInProductionMode();

// The run-time seams: the calls a lower folder makes of a higher one, installed as function
// pointers or function objects. A header that holds seams alone ends in _hooks.h. Each row:
// the setter and its header, then what is installed.
//
// Installed once per process by gf_installRunLinks, the once-only links of the run control:
//   gf_setBufferedDispatch (engine/buffered_dispatch_hooks.h): the engine's batch dispatch, through
//     gf_installEngineDispatch (engine/intake.h)
//   gf_installStandNameLookup (simlink/sim_user_hooks.h): the stand look-up, through
//     gf_installStandLookups (engine/stand_lookups.h)
//   gf_installClosestStandLookup (refdata/closest_stand_hooks.h): the stand files' distance,
//     through gf_installClosestStandLookup (airports/stand_files.h)
//   gf_setAutoRangeCall (airports/visit_hooks.h): gf_applyAutoRange (shell/auto_range.h)
//   gf_setParkElevationSink (airports/visit_hooks.h): the Traffic Reader's park elevation
//   gf_setSeenCollectionSwitch (engine/seen_flights_hooks.h): the Traffic Reader's seen flights
//   gf_setSeenFlightsTaker (engine/seen_flights_hooks.h): the seen flights handed to the planner
//   gf_setParkedTrafficSource (engine/parked_traffic_hooks.h): gf_getParkedTraffic
//     (traffic/parked_request.h)
//   gf_installUserParkStandUpdate (simlink/sim_user_hooks.h): the park airports list's reserved
//     stand (start_up.cpp)
// Installed by the entry point while the main window exists (shell/entry.cpp):
//   gf_installMainWindow (platform/gui/window.h)
// Installed by tests only; the program keeps the default:
//   gf_setBlockedNoticePoster, gf_setUserStandNameSource, gf_setUserPositionSource
//     (traffic/reader_hooks.h)
//   gf_setAirportFactsLookup (airports/airport_facts_hooks.h)
//   gf_setRunClock (shell/run_clock_hooks.h)
//   FltkWindow::setMessageBoxHook (platform/gui/fltk/fltk_window.h)
void gf_installRunLinks();

// Before the main run: the airport folder counts, flight-plan folder, park airports,
// the stored DESTINATION and the window's place above others. False on a stop or close.
bool gf_prepareMainRun(AppWindow* window);

}  // namespace tlx
