// The aircraft and airline database: types and their categories, wing spans, airlines,
// scenery publishers, add-on airports, type fixes and registrations, read from dbase.enc.
//
// Call order: the start-up calls gf_readDbase once per process on the worker thread, before
// any other thread reads the tables; from then on every thread reads gf_dbase() without a
// lock. A read that fails leaves the tables as they were.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program_paths.h"
#include "refdata/aircraft_category.h"

namespace tlx {

// What the database knows of a registration or a short registration key.
struct RegistrationInfo {
  std::string airline;       // airl: ICAO code of the airline that flies the aircraft
  std::string type;          // type: ICAO type designator
  std::string operatorCode;  // opr: ICAO code of the operating airline, may be empty
  bool cargo = false;        // cargo: the aircraft flies cargo
};

// The airports of one scenery publisher; an entry is an airport code, optionally followed
// directly by a number.
struct ThirdPartyAirports {
  std::string publisher;
  std::vector<std::string> airports;
};

using TextSet = std::set<std::string, std::less<>>;

struct AircraftDatabase {
  TextSet aircraftTypes;
  TextSet highPerfTypeSet;
  TextSet heavyTypeSet;
  TextSet largeTypeSet;
  TextSet buzjetTypeSet;
  TextSet rotorcraftTypeSet;
  TextSet cargoTypeSet;
  std::vector<std::vector<std::string>> similarTypeGroups;  // each group sorted
  TextSet icaoAirlines;
  TextSet cargoOperators;
  std::vector<std::vector<std::string>> publisherGroups;              // first name is the canonical one
  std::map<std::string, double, std::less<>> halfWingspans;           // nm, per type
  std::array<double, aircraftCategoryCount> categoryHalfWingspans{};  // nm, average per category
  double maxHalfWingspan = 0.0;                                       // nm
  std::unordered_map<std::string, std::string> typeFixes;             // wrong type -> correct type
  TextSet simAddonAirports20;
  std::vector<ThirdPartyAirports> thirdPartyAirports20;
  std::vector<ThirdPartyAirports> thirdPartyAirports24;
  std::unordered_map<std::string, RegistrationInfo> registrations;
  // The registrations keys of at most five characters, longest first, then in byte order.
  std::vector<std::string> shortRegistrationKeys;
};

// The tables of the last complete read (empty before it).
const AircraftDatabase& gf_dbase();

// Deciphers the database in memory and reads every section into the tables. True after a
// complete read; false when the text does not parse (logged). Raises std::runtime_error
// "{} not available" / "{} stream decrypt failed" and UserErrorException 61 for an empty
// required section; the tables keep what they held before.
bool gf_readDbase(const std::filesystem::path& encipheredPath = dbaseEncPath);

}  // namespace tlx
