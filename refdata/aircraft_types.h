// Questions to the aircraft database: the category of a type, known types and airlines,
// wing spans, scenery publishers and publisher airport entries.
//
// They read gf_dbase() only: any thread, once the database is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "refdata/aircraft_category.h"
#include "refdata/aircraft_database.h"

namespace tlx {

// The first category set that holds the type, in the order Large, Heavy, Buzjets,
// Rotorcraft, HighPerf; Light for any other type and for the empty text.
AircraftCategory gf_aircraftCategory(std::string_view type);
AircraftCategory gf_aircraftCategory(const AircraftDatabase& dbase, std::string_view type);

// Non-empty and in aircraftTypes / icaoAirlines.
bool gf_isKnownAircraftType(std::string_view type);
bool gf_isIcaoAirline(std::string_view airline);

// Half wing span in nautical miles: the type's own entry, else its category's average.
double gf_halfWingspanOf(std::string_view type);

// True when text contains part, the letters A to Z compared without regard to case and
// every other byte exactly. The empty part is in every text.
bool gf_containsNoCase(std::string_view text, std::string_view part);

// The canonical (first) name of the first publisher group with a name found in the text,
// exactly or without regard to case.
std::optional<std::string> gf_publisherOf(std::string_view text);

size_t publisherCount();

// For an entry of a publisher's airport list: false when it does not begin with the
// airport code. Otherwise true, with the decimal number (optional "-", then digits) that
// follows the code read into *number; when none follows or it does not fit 32 bits, *number
// is kept and the error line "{publisher} {code} {entry} invalid number" is written.
bool gf_isPrefixedNumber(std::string_view publisher, std::string_view code, std::string_view entry,
                         int32_t* number);

}  // namespace tlx
