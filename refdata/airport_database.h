// The airport database: the world's airports with code, IATA code, position, elevation and
// stands number, read from airports.enc, and the lookups on it (by code, closest to a
// position, display name, the code a scenery title or path names).
//
// Call order: the start-up calls gf_readAirports on the worker thread at the start of every
// run; only the first complete read of the process reads the file. Before that the table
// is empty. After it the table never changes, and every thread reads it without a lock.
// The airports subsystem installs the closest-stand lookup once at start-up, before the
// first gf_findClosestAirport.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/geodesy.h"
#include "core/program_paths.h"

namespace tlx {

struct Airport {
  std::string code;
  std::string iata;       // may be empty
  GeoPoint position;      // degrees
  double altitude = 0.0;  // elevation, feet
  int32_t stands = 0;     // the database's stands number; 0 when the file gives none
};

struct AirportTable {
  std::vector<Airport> airports;  // ascending byte order of code; equal codes in file order
  std::unordered_set<std::string> airportCodes;
  bool airportsRead = false;  // a read has completed
};

// The process-wide table.
const AirportTable& gf_airportTable();

// Deciphers the file in memory (the plain text never reaches the disk) and reads every
// "airport" element; rows without lat, lon, alt or iata, or with a coordinate that is not
// a number in range, are logged and skipped. True when the table holds an airport. Raises
// UserErrorException 88 when the file cannot be deciphered or parsed or has no "airports"
// element; the table then stays as it was. After a complete read, answers at once.
bool gf_readAirports(const std::filesystem::path& encipheredPath = airportsEncPath);

// Tests only: empties the table, so that the next gf_readAirports reads again.
void gf_resetAirportTable();

// The first airport whose code is exactly the text; null when none.
const Airport* gf_findAirport(std::string_view code);

bool gf_isKnownAirport(std::string_view code);

inline constexpr double closestAirportLimitNm = 5.0;

// The closest airport at most closestAirportLimitNm from the position (equal distances: the
// earlier code). When a second one lies in the limit too, the second one wins only when
// its nearest stand is strictly closer to the position. Null when none lies in the limit.
// Worker thread (the stand lookup may read and download stand files).
const Airport* gf_findClosestAirport(const GeoPoint& position);

// "EDDF (FRA)"; "EDDF" without an IATA code; "?" for an empty code.
std::string gf_airportDisplayName(std::string_view code, std::string_view iata);
std::string gf_airportDisplayName(const Airport& airport);

// The code of the first airport (table order, so the shortest) whose code begins the
// text's first four characters, letters a-z taken as upper case; "" when none. An airport
// with the empty code matches nothing here or in gf_airportCodeInName.
std::string gf_airportCodeAtStart(std::string_view text);

// The code, as stored, of the first airport whose code stands between two hyphens in the
// text ("...-eddf-..."), letters A-Z compared without regard to case; "" when none. The
// wide form raises std::runtime_error for invalid UTF-16.
std::string gf_airportCodeInName(std::string_view utf8Text);
std::string gf_airportCodeInName(std::u16string_view text);

}  // namespace tlx
