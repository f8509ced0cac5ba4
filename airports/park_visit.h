// A visit to the park airport: loading its stand file (with its learned file) into the
// stand list and the airport's parameters, and ending the visit, which saves the learned
// file and puts back the settings that the airport's files changed.
//
// Call order: the planner clears the stand list and calls gf_readApf; gf_restoreSettingsSnapshot
// ends the visit when the park airport is given up. A stand file that is refused (errors
// 65, 93, 94) counts as missing for the rest of the run: gf_forgetRefusedStandFiles at the
// start of a run gives every file a new chance.
// Threads: THE WORKER THREAD, which owns the stand list. parkAirportLoaded and rtTrafficWeek
// are atomics that the engine, the periodic jobs and the window read; the window fields go
// through displayState.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "airports/quality_factor.h"
#include "refdata/download.h"

namespace tlx {

// The park airport's parameters as read from its files.
struct ParkAirportInfo {
  std::string airportName;
  std::string publisher;
  int32_t altitude = 0;  // feet
};

// Set at the end of a successful load, cleared when the visit ends.
extern std::atomic<bool> parkAirportLoaded;
// Sets the flag and its painted copy (displayState.parkAirportLoaded) together.
void gf_setParkAirportLoaded(bool loaded);
// The stand file's "RT_traffic_week", 0 when it has none or no file is loaded.
extern std::atomic<int32_t> rtTrafficWeek;
// The learned file is hand-made and replaced the stand file.
extern bool parkFileHandmade;
// The (real, soft) quality factor of the loaded stands; (0, 0) until a file gave one.
extern QualityFactor parkQualityFactor;

// The code and parameters of the airport of the current (or last) visit.
const std::string& gf_visitedAirportCode();
const ParkAirportInfo& gf_parkAirportInfo();

// Loads the stand file at the path text ("airports/..." is local, any other text an archive
// path downloaded to airports/park_airport.xml) for the park airport of the code: stands
// with their conflicts, parameters, learned file or adapted settings, the window's fields and
// the park elevation. Returns the empty text on success, else the reason ("no stands found"
// when the file has none). Raises nothing: a refused file's error ("65: ...", "93: ...",
// "94: ...") is returned and the code remembered; any other exception becomes
// "gf_readApf: {what}".
std::string gf_readApf(std::string_view standFile, std::string_view parkCode, const DownloadSite& site);

// Ends the visit: saves the learned file when a file was loaded, and puts back (saved) the
// nine settings as they were when this visit's stand file was read. Without a snapshot of
// this visit (no load got that far) the settings stay as they are.
void gf_restoreSettingsSnapshot();

// A stand file of the code that was refused in this run.
bool gf_isStandFileRefused(std::string_view code);
void gf_forgetRefusedStandFiles();

// Tests only: the refused files forgotten and the loaded file's values (loaded, handmade,
// quality factor, traffic week) back to their initial ones. The run reset keeps them, as
// between runs so far; the next visit sets them anew.
void gf_resetParkVisitValues();

// The stand file at the path names its publisher, or a manufacturer or creator of at least
// four characters that is not the excluded creator. Logs "'{}' not found" when it does not load.
bool hasPublisherInfo(const std::filesystem::path& path);

// The creator name of the program's own generated files, which names no publisher.
inline constexpr std::string_view excludedCreatorName = "ORVA";
bool isExcludedCreator(std::string_view text);

}  // namespace tlx
