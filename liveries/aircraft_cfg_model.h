// The aircraft type of an aircraft.cfg: all liveries of one file share it. The scan worker
// asks for it before it parses a standard file's sections; an empty type drops the file.
//
// Threads: any scan worker at once, once the aircraft database is read (its tables are
// read without a lock). Report entries go to codeFixLines, invalidModelCodeLines and
// invalidAircraftCfgLines, each under its own mutex for one append.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// The type of the file's first icao_type_designator line (any section), else that of its
// first base_container line naming a stock aircraft; empty when neither settles one.
std::string modelOfAircraftCfg(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The type of the first base_container line naming a stock aircraft. Without one, the entry
// "Line icao_type_designator= is missing in [General] section of " and the path, except
// below the folders pmdg-aircraft-7 and fnx-aircraft-3, which are passed over silently.
std::string modelFromBaseContainer(const std::filesystem::path& path, const std::vector<std::string>& lines);

// A type read from a file checked against the database: a known type stands; a type with a
// fix becomes the right one, with the entry "Model fix: {} found in {} changed into {}";
// any other gives the invalid model entry and an empty text.
std::string gf_settleAircraftType(const std::string& type, const std::filesystem::path& path);

}  // namespace tlx
