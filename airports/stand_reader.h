// Reading the stands of an airport stand file (airport_file.h) into the stand list.
//
// Call order: the caller clears the stand list when a new airport is loaded, loads the
// document and calls readParkpositions; the learned-file reader calls readParkpos for each
// stand placed by hand. Worker thread (they append to the stand list).
//
// A stand whose position, heading or radius is unusable (not a finite number, a latitude
// beyond ±90°, a longitude beyond ±180°, a negative radius) is skipped with an error line
// naming the file and the stand; headings are brought into 0 to 360 degrees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "airports/stand.h"

namespace tlx {

// The four identity texts of an "opt" element. A "reg" known to the aircraft database
// gives airline (its operator when set) and type from there, whatever "airl" and "type" say.
struct OptIdentity {
  std::string callsign;
  std::string callsign2;
  std::string airline;
  std::string type;
};

OptIdentity readOptIdentity(const pugi::xml_node& opt);

// The usage record of an "opt" element: its identity, "reg", "soft" and "cpl", with the
// half hours, number, day and source the caller has checked.
StandOption readOptRecord(const pugi::xml_node& opt, const HalfHourSet& hours, int32_t number, int32_t day,
                          int32_t source);

// Reads every "parkpos" of "parkpositions" (under "root" or at the top) with option source
// 1. fileName names the file in log lines. Raises UserErrorException 93 for a stand without
// an "id" or with an empty one, 94 for an id seen before in the file (both after trimming);
// the stands read before it stay in the list.
void readParkpositions(const pugi::xml_node& document, std::string_view fileName);

// Appends the stand of one "parkpos" element, with the given (trimmed) id and option
// source; nothing when latitude and longitude are both 0 or a value is unusable.
// True when a stand was appended.
bool readParkpos(const pugi::xml_node& parkpos, std::string id, int32_t source, std::string_view fileName);

// True for a finite latitude within ±90° and a finite longitude within ±180°.
bool gf_isValidStandPosition(double latitude, double longitude);

}  // namespace tlx
