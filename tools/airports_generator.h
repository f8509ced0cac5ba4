// A generator of realistic airport databases (airports.xml) for tests and benchmarks.
// Deterministic for a seed on every build. Any thread.
//
// The rows: the real airports of generatorRealAirports, then `airports` made-up ones spread
// over the regions of their code prefixes (ICAO-like codes, a tenth local codes with
// digits, a third with an IATA code, stands mostly 0, 1 or 2). With edgeRows, the rows the
// reader must cope with follow, all with codes beginning "ZZ" (no made-up code does):
//   stored:  no code at all; ZZ04 without stands; ZZ07 with an empty iata; ZZ12 with
//            stands "many" (0); ZZ13 twice (iata AAA first, BBB later in the file);
//            ZZ14 with " +45.5 " as lat and an extra attribute; ZZ15 at lat 90, lon -180
//   skipped: ZZ01 without lat; ZZ02 without lon; ZZ03 without alt; ZZ05 without iata;
//            ZZ06 without stands and iata; ZZ08 lat "abc"; ZZ09 lat 91.5; ZZ10 lon
//            -180.5; ZZ11 alt "high"; ZZ16 lat "12.5x"
// and elements the reader ignores ("runway", a comment). So a read stores
// generatorRealAirports.size() + airports + generatorStoredEdgeRows airports.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tlx {

struct AirportsGeneratorOptions {
  size_t airports = 15000;  // made-up airports besides the real ones and the edge rows
  uint32_t seed = 1;
  bool withRoot = true;  // "airports" under "root", else at the document's top level
  bool edgeRows = true;
};

struct GeneratedAirport {
  std::string_view code;
  std::string_view iata;
  double latitude;
  double longitude;
  double altitude;  // feet
  int32_t stands;
};

inline constexpr std::array<GeneratedAirport, 8> generatorRealAirports = {{
    {"EDDF", "FRA", 50.033333, 8.570556, 364, 2},
    {"EDDM", "MUC", 48.353783, 11.786086, 1487, 2},
    {"EGLL", "LHR", 51.4775, -0.461389, 83, 2},
    {"LFPG", "CDG", 49.009722, 2.547778, 392, 1},
    {"EHAM", "AMS", 52.308613, 4.763889, -11, 1},
    {"KJFK", "JFK", 40.639751, -73.778925, 13, 2},
    {"KLGA", "LGA", 40.777245, -73.872608, 21, 0},
    {"YSSY", "SYD", -33.946111, 151.177222, 21, 1},
}};

inline constexpr size_t generatorStoredEdgeRows = 8;  // ZZ13 counts twice

std::string gf_generateAirportsXml(const AirportsGeneratorOptions& options = {});

}  // namespace tlx
