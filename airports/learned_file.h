// Learned airport files: what a visit to the park airport learned (usage records, changed
// radii and cargo flags, stands placed by hand) and the settings in force, written at the
// end of the visit and applied on top of the stand file at the next load. A learned file
// marked "handmade" holds the whole airport and replaces the stand file.
//
// One path for writing and reading: airports/learned/stock/ICAO.xml,
// airports/learned/simaddon/ICAO.xml, or airports/learned/thirdparty/PUBLISHER/ICAO.xml
// with the publisher reduced to one safe folder name (directly in thirdparty when nothing
// of it is left).
// Threads: the worker thread (the stand list); standHistoryUpdates is read by the window.
#pragma once

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "airports/park_visit.h"
#include "airports/stand.h"
#include "airports/stand_history.h"

namespace tlx {

// The publisher as one folder name: "/" and "\" become blanks, characters that no folder
// name may hold become "_", blanks around it and dots at its end go; empty when nothing is
// left.
std::string gf_publisherFolderName(std::string_view publisher);

// The learned file of the airport; empty for a code that is not a plain file name.
std::filesystem::path learnedAirportPath(std::string_view code, std::string_view publisher);

// Applies the learned file to the stand list and the settings (none saved); info gives the
// stand file's airport name. A file that does not parse is copied to its backup generation
// and ignored; every other problem is logged and what was applied until then stays.
void lf_readLearned(const std::filesystem::path& path, const ParkAirportInfo& info);

// Applies one "parkpos" of a learned file to the stand when the ids match: a changed radius
// or cargo flag and, unless oldVersion, the usage records that are new to the stand (records
// without half hours or with a day outside 1 to 7 are skipped). False for another id.
bool readLearnedParkpos(const pugi::xml_node& parkpos, std::string_view id, bool oldVersion, Stand* stand,
                        std::string_view fileName);

// Writes the learned file of the visited airport from the stand list (which loses the
// stand file's usage records) and the settings in force, logs the result, and sets
// standHistoryUpdates to 0. Raises std::filesystem::filesystem_error when the folder
// cannot be created.
void saveLearnedAirportFile();

}  // namespace tlx
