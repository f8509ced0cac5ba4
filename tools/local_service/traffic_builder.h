// The one writer of live-traffic entries (48-element arrays) and parked-traffic entries
// (7-element arrays) as the live-traffic service sends them. Shared by the local service
// and by every test that needs an entry; plain functions, any thread.
//
// A test that needs an odd entry builds a normal one and then overwrites an element:
//   nlohmann::json entry = gf_liveEntry(fields);
//   entry[liveindex::airspeed] = nullptr;
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace tlx::local_service {

// Element positions of a live entry. Positions not listed here are written as null.
namespace liveindex {
inline constexpr int hexid = 0;          // text: ICAO address in hexadecimal
inline constexpr int lat = 1;            // number, degrees
inline constexpr int lon = 2;            // number, degrees
inline constexpr int track = 3;          // number, degrees
inline constexpr int altitude = 4;       // number, barometric feet
inline constexpr int groundSpeed = 5;    // number, knots
inline constexpr int type = 8;           // text: ICAO type designator
inline constexpr int registration = 9;   // text
inline constexpr int time = 10;          // number: report time, epoch seconds
inline constexpr int origin = 11;        // text
inline constexpr int destination = 12;   // text
inline constexpr int callsign = 13;      // text
inline constexpr int verticalRate = 15;  // number, feet per minute
inline constexpr int source = 17;        // text: position source, "adsb_icao" for ADS-B
inline constexpr int airspeed = 20;      // number, knots; -1 unknown
inline constexpr int bank = 23;          // number, degrees; 0 and -1 unknown
inline constexpr int trueHeading = 25;   // number, degrees; negative: none
inline constexpr int category = 28;      // text: ADS-B emitter category
inline constexpr int count = 48;
}  // namespace liveindex

// What one live entry says. Texts are written as given: the service writes "null" for an
// unknown text, so that is the default of the optional ones.
struct LiveEntryFields {
  std::string hexid;
  double lat = 0;
  double lon = 0;
  double track = 0;
  double altitude = 0;
  double groundSpeed = 0;
  std::string type;
  std::string registration = "null";
  double time = 0;
  std::string origin = "null";
  std::string destination = "null";
  std::string callsign = "null";
  double verticalRate = 0;
  std::string source = "adsb_icao";
  double airspeed = -1;
  double bank = 0;
  double trueHeading = -1;
  std::string category = "null";
};

// The 48-element array of the fields.
nlohmann::json gf_liveEntry(const LiveEntryFields& fields);

// Element positions of a parked entry.
namespace parkedindex {
inline constexpr int lat = 0;           // floating-point number, degrees (always written with a fraction)
inline constexpr int lon = 1;           // as lat
inline constexpr int stand = 2;         // text
inline constexpr int type = 3;          // text
inline constexpr int registration = 4;  // text
inline constexpr int time = 5;          // number: report time, epoch seconds
inline constexpr int callsign = 6;      // text
inline constexpr int count = 7;
}  // namespace parkedindex

// What one parked entry says; the hexid is the name of the entry's member in "data".
struct ParkedEntryFields {
  std::string hexid;
  double lat = 0;
  double lon = 0;
  std::string stand;
  std::string type;
  std::string registration = "null";
  double time = 0;  // written as an integer when it is whole
  std::string callsign = "null";
};

// The 7-element array of the fields (without the hexid).
nlohmann::json gf_parkedEntry(const ParkedEntryFields& fields);

// A 24-bit address as the service writes it: six lower-case hex digits.
std::string gf_hexidText(uint32_t hexid);

}  // namespace tlx::local_service
