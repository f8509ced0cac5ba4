// The AI flight-plan files and their folder.
#include "engine/flight_plans.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/sim_choice.h"
#include "refdata/flight_texts.h"
#include "simlink/sim_requests.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

// Writes one small plan file per live object and manages the folder that holds them.
// gf_createFlightPlanFolder must set the path first, since createFlightPlan joins file names to it
// and an empty path would put them in the working directory. gf_removeFlightPlanFolder deletes the
// folder but leaves the path set.
const fs::path kFlightPlanFolderName{"orig_dest"};

fs::path flightPlanFolder;  // worker thread

bool lf_flownByInstruments(AircraftCategory category) {
  return category == AircraftCategory::Buzjets || category == AircraftCategory::Large ||
         category == AircraftCategory::Heavy;
}

bool lf_createIfMissing(const fs::path& folder) {
  if (fs::exists(folder)) return true;
  std::error_code error;
  fs::create_directories(folder, error);
  // The error code is not consulted: what counts is whether the folder exists now, whoever created
  // it.
  return fs::exists(folder);
}

}  // namespace

fs::path gf_flightPlanFileName(int32_t objectId) { return fmt::format("{}.pln", objectId); }

std::string gf_flightPlanText(const AircraftData& aircraft) {
  const char* rules = lf_flownByInstruments(aircraft.category) ? "IFR" : "VFR";
  // Each group of three placeholders is one element: opening tag, value, closing tag. A Large
  // aircraft from EDDF to EGLL gets IFR, EDDF and EGLL on lines four to six.
  return fmt::format("{}\n{}\n{}\n{}{}{}\n{}{}{}\n{}{}{}\n{}\n{}", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     "<SimBase.Document Type=\"AceXML\" version=\"4,3\">\"", "<FlightPlan.FlightPlan>", "<FPType>",
                     rules, "</FPType>", "<DepartureID>", aircraft.origin, "</DepartureID>", "<DestinationID>",
                     aircraft.destination, "</DestinationID>", "</FlightPlan.FlightPlan>", "</SimBase.Document>") +
         "\n";
}

bool gf_writeFlightPlanFile(const fs::path& path, const AircraftData& aircraft) {
  // Binary mode keeps the line ends as plain line feeds, and truncation replaces a file left under
  // the same object id.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << gf_flightPlanText(aircraft);
  // Closed before the test, because buffered text may fail only when it is flushed, and before
  // createFlightPlan hands the path on.
  file.close();
  return !file.fail();
}

fs::path gf_flightPlanFolder() { return flightPlanFolder; }

void createFlightPlan(LiveAircraft* aircraft) {
  // Returns without touching flightPlanWritten.
  if (aircraft->origin.empty() || aircraft->destination.empty()) return;
  const fs::path path = flightPlanFolder / gf_flightPlanFileName(aircraft->objectId);
  bool done = gf_writeFlightPlanFile(path, *aircraft);
  if (done && msfs2020Selected.load()) done = gf_setAiFlightPlan(aircraft->objectId, path);
  aircraft->flightPlanWritten = done;
  if (!done) gf_logError("{} creating a flight plan failed", gf_aircraftShortText(*aircraft));
}

bool gf_createFlightPlanFolder() {
  const fs::path settings = gf_settingsFolder();
  flightPlanFolder = settings / kFlightPlanFolderName;
  // The settings folder comes first; if it fails, the plan folder is not tried.
  return lf_createIfMissing(settings) && lf_createIfMissing(flightPlanFolder);
}

bool gf_removeFlightPlanFolder() {
  if (flightPlanFolder.empty() || !fs::exists(flightPlanFolder)) return true;
  std::error_code error;
  // A plain remove succeeds only on an empty folder; the two errors below mean that files remain,
  // and then everything is deleted.
  fs::remove(flightPlanFolder, error);
  if (error == std::errc::directory_not_empty || error == std::errc::file_exists) {
    error.clear();
    fs::remove_all(flightPlanFolder, error);
  }
  if (error) gf_logLine("gf_removeFlightPlanFolder: {}", error.message());
  return !fs::exists(flightPlanFolder);
}

void gf_forgetFlightPlanFolder() { flightPlanFolder.clear(); }

}  // namespace tlx
