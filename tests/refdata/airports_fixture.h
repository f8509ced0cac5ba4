// Fixtures of the airport-database tests: small airports.xml texts, read afresh.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/geodesy.h"

namespace tlx::test {

// One complete "airport" element.
std::string airportRow(std::string_view code, const GeoPoint& position, std::string_view iata = "",
                       int stands = 0);

// A document whose "airports" element (under "root") holds the rows.
std::string airportsDocument(std::string_view rows);

// Empties the table, enciphers the text into folder/airports.enc and reads it.
bool readAirportsText(const std::filesystem::path& folder, std::string_view xml);

}  // namespace tlx::test
