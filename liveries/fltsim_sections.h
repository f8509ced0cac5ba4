// The liveries of a standard AI package's aircraft.cfg: one record or none per [fltsim.x]
// section, and the section splitter that the IVAO parser shares.
//
// Call order: the scan worker reads the file's lines, checks its section numbers
// (checkFltsimNumbers) and settles its type (modelOfAircraftCfg) before it calls
// parseFltsimSections.
// Threads: any scan worker at once, one file each. Shared state: the title claim
// (gf_claimLiveryTitle) and the report lists, each under its own mutex for one append, or
// held by the worker (scan_results.h); the log under its mutex; dontUseTitles and the aircraft database, read
// without a lock (nothing writes them while workers run).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "liveries/livery_data.h"

namespace tlx {

// Where a line that is no [fltsim.x] header ends the current section: when its first "["
// stands within its first six characters (standard files), or at any "[" (IVAO files).
enum class SectionEnd { BracketNearStart, AnyBracket };

// Calls parse with the lines of each [fltsim.x] section in file order, its header first.
// One list serves every section: parse may shorten it, and it is emptied after each call.
void gf_forEachFltsimSection(const std::vector<std::string>& lines, SectionEnd end,
                             const std::function<void(std::vector<std::string>*)>& parse);

// An atc_parking_types value as the section rules compare it: comma pieces without blanks,
// in upper case.
std::string gf_parkingTypesOf(std::string value);

// Removes the section's last lines while they are empty or begin with "//".
void gf_dropTrailingCommentLines(std::vector<std::string>* section);

// The records of the file's sections in file order. Every section without a record is
// reported in incompleteSectionLines or invalidAirlineCodeLines, except those that are
// left on purpose (Fenix and PMDG titles, airline RFO, titles of dontUseTitles). An
// exception while a section is read is logged with the file and raised again.
std::list<LiveryData> parseFltsimSections(int32_t packageIndex, const std::vector<std::string>& lines,
                                          const std::string& model, const std::filesystem::path& cfgPath,
                                          const std::filesystem::path& folder);

}  // namespace tlx
