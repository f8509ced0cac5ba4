// Airport stand files: the record AirportFile and its writer. One XML file per airport:
// "root" holds "meta" (the program's meta header), "parameters" ("parameter" elements with
// "name" and "value") and "parkpositions" ("parkpos" elements with their "opt" usage
// records). Reading the stands back is stand_reader.h.
//
// Two modes: Generated files (the installed-airport scan) carry full stands, "altitude"
// and "num_parkpos" and no usage records; Learned files (the end of a park-airport visit)
// carry the settings of the visit, the stands that changed or were placed by hand, and
// the usage records; a hand-made learned file carries every stand in full.
// Threads: any; each call works on its own document (the scan writes one file per worker).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "airports/stand.h"

namespace tlx {

enum class AirportFileMode : int32_t { Learned = 0, Generated = 1 };

// The settings in force during a visit, written into a learned file under their keys.
struct VisitSettings {
  int32_t range = 0;               // RANGE
  bool autoRange = false;          // AUTO_RANGE
  bool week = false;               // WEEK
  bool parkSoft = false;           // PARK_SOFT
  int32_t parkingPercentage = 30;  // parking_percentage
  bool initialLoadOnly = false;    // INITIAL_LOAD_ONLY
  double maxFitHours = 24.0;       // MAX_FIT_FL; written as MAX_FIT = round(2 × hours − 1)
  bool rtParkTrafficOnly = false;  // RT_PARKTRAFFIC_ONLY
  int32_t maxLiveSel = 0;          // MAX_LIVE_SEL
};

struct AirportFile {
  std::string code;  // ICAO code; names the file
  std::string airportName;
  std::string bglPath;    // the scenery file the stands came from (UTF-8)
  std::string publisher;  // "stock", "simaddon" or an add-on airport's publisher
  std::string manufacturer;
  std::string creator;
  int32_t qfReal = 0;
  int32_t qfSoft = 0;
  int32_t altitude = 0;  // feet
  std::vector<Stand> stands;
  bool handmade = false;        // the park airport's learned file is hand-made (learned mode)
  VisitSettings visitSettings;  // learned mode only
};

// The file-system path of the name followed by ".xml" or ".txt".
std::filesystem::path xmlFileName(std::string_view name);
std::filesystem::path txtFileName(std::string_view name);

// Writes the file through a temporary file and a rename (parent folders created); true
// when it was saved completely. False, and the target untouched, when the meta header,
// "parameters" or "parkpositions" cannot be appended or the file cannot be written.
// A usage record whose half hours are not one run is left out with the error line
// "bit set problem: {} {} {}". Raises gsl::narrowing_error for a MAX_FIT that is no int.
bool saveAirportFile(const AirportFile& file, const std::filesystem::path& path, AirportFileMode mode,
                     int32_t simType);

// Appends "parameters" with the parameters of the mode to the root; false when
// "parameters" cannot be appended (a parameter that cannot be is skipped).
bool writeAirportParameters(pugi::xml_node* root, const AirportFile& file, AirportFileMode mode);

}  // namespace tlx
