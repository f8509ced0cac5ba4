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

// Settings, controls, install path, folders, time shift, time of week, reference data.
// Raises on failure.
void gf_startUp();

// Creates the program folders and removes the two stale regcode backups.
void gf_createProgramFolders();

// Removes a trailing "\Community" (or "/Community") from a longer path and saves it.
void gf_stripCommunitySuffix(StringParameter* installPath);

// The seconds to hold before the traffic service may be visited again: 0 to 2, also for a
// stored time in the future or far in the past.
int64_t gf_serviceHoldSeconds(int64_t nowSeconds, int64_t lastEpochSeconds);

// Holds that long (logged), polling the stop flags.
void gf_holdBeforeService(int64_t holdSeconds);

// Production mode: the run ends after its start-up, with exit code 0.
void gf_stopInProductionMode();

// Once per process: the calls between subsystems (engine dispatch, stand lookups,
// automatic range, park elevation, seen flights, the user's reserved stand).
void gf_installRunLinks();

// Before the main run: the airport folder counts, flight-plan folder, park airports,
// the stored DESTINATION and the window's place above others. False on a stop or close.
bool gf_prepareMainRun(AppWindow* window);

}  // namespace tlx
