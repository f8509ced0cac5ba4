// Reading airports.enc into the airport table.
#include "refdata/airport_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

#include "core/log.h"
#include "core/string_utils.h"
#include "core/user_error.h"
#include "core/xml_meta.h"
#include "platform/system/utf.h"
#include "refdata/data_file.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Only a hint for reserving memory: a longer file still loads completely, and the spare capacity
// of the vector is released after the read.
constexpr size_t expectedAirports = 15000;

// Replaced as a whole, never edited in place. The pointers that gf_findAirport returns lead into
// it and are invalid after gf_resetAirportTable.
AirportTable currentTable;

// The whole attribute as a finite number: a text that is no number must not read as 0,
// which would put the airport at 0°N 0°E.
double lf_parseNumber(const pugi::xml_attribute& attribute) {
  const auto value = gf_parseFiniteDouble(attribute.value());
  if (!value)
    throw std::invalid_argument(fmt::format("{} '{}' is not a number", attribute.name(), attribute.value()));
  return *value;
}

double lf_parseCoordinate(const pugi::xml_attribute& attribute, double limit) {
  const double value = lf_parseNumber(attribute);
  // The limit itself is allowed: a latitude of 90 passes, 90.1 throws.
  if (std::abs(value) > limit)
    throw std::out_of_range(fmt::format("{} {} is out of the range -{} to {}", attribute.name(),
                                        attribute.value(), limit, limit));
  return value;
}

// Turns one element into a table row or logs why not. An absent iata attribute drops the airport,
// while a present but empty one is accepted. The code itself is not checked, so an empty one can
// enter the table.
void lf_readAirportElement(const pugi::xml_node& element, const std::string& code, AirportTable* table) {
  const pugi::xml_attribute lat = element.attribute("lat");
  const pugi::xml_attribute lon = element.attribute("lon");
  const pugi::xml_attribute alt = element.attribute("alt");
  const pugi::xml_attribute stands = element.attribute("stands");
  const pugi::xml_attribute iata = element.attribute("iata");
  if (!lat || !lon) {
    gf_logError("Missing latLons for airport '{}'", code);
    return;
  }
  if (!alt) {
    gf_logError("Missing alt for airport '{}'", code);
    return;
  }
  // No return here: the airport is kept, and as_int below gives 0 for the absent attribute.
  if (!stands) gf_logError("Missing stands for airport '{}'", code);
  if (!iata) {
    gf_logError("Missing IATA for airport '{}'", code);
    return;
  }
  // The numbers are parsed while the Airport is being built, before either container is touched. A
  // bad value thus costs only this row, and the loop over the elements goes on.
  try {
    Airport airport{code,
                    iata.value(),
                    {lf_parseCoordinate(lat, 90.0), lf_parseCoordinate(lon, 180.0)},
                    lf_parseNumber(alt),
                    stands.as_int(0)};
    table->airports.push_back(std::move(airport));
    // Must be filled together with the vector, because gf_isKnownAirport asks this set and
    // gf_findAirport the vector. Equal codes collapse here, but each keeps its row there.
    table->airportCodes.insert(code);
  } catch (const std::exception& e) {
    gf_logLine("Error parsing coordinates for airport '{}': {}", code, e.what());
  }
}

// Parses the plain text into *table. Raises std::runtime_error for a text that does not
// parse or lacks the "airports" element.
void lf_readAirportsText(std::string* text, const std::string& shownPath, AirportTable* table) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer_inplace(text->data(), text->size());
  if (!parsed) throw std::runtime_error(fmt::format("{} not loaded: {}", shownPath, parsed.description()));
  const pugi::xml_node airports = gf_childUnderRoot(document, "airports");
  if (!airports) throw std::runtime_error("Missing <airports> root in: " + shownPath);
  // Rows arrive in file order. The sort after the loop is required, since gf_findAirport does a
  // binary search by code.
  for (const pugi::xml_node element : airports.children("airport"))
    lf_readAirportElement(element, element.attribute("code").value(), table);
  // Stable, so that of equal codes the first in the file stays first.
  std::stable_sort(table->airports.begin(), table->airports.end(),
                   [](const Airport& a, const Airport& b) { return a.code < b.code; });
  gf_logLine("{} airports read", table->airports.size());
}

}  // namespace

const AirportTable& gf_airportTable() { return currentTable; }

bool gf_readAirports(const fs::path& encipheredPath) {
  // A completed read is not repeated even if it found no airport; the answer then stays false.
  if (currentTable.airportsRead) return !currentTable.airports.empty();
  const std::string shownPath = gf_pathToUtf8(encipheredPath);
  AirportTable table;
  std::optional<std::string> text;
  try {
    text = gf_streamDecryptToText(encipheredPath);  // logs why it fails
    table.airports.reserve(expectedAirports);
    table.airportCodes.reserve(expectedAirports);
  } catch (const std::exception& e) {
    gf_logError("{} exception : {}", "gf_readAirports", e.what());
    throw;
  }
  // Any failure in this block, including the failed deciphering, reaches the caller as error 88.
  // Exceptions from the block above keep their own type.
  try {
    if (!text) throw std::runtime_error(shownPath + " not loaded: it could not be deciphered");
    lf_readAirportsText(&*text, shownPath, &table);
  } catch (const std::exception& e) {
    throw UserErrorException(88, e.what());
  }
  table.airports.shrink_to_fit();
  // Set on the local table, so that the flag and the rows are taken over together.
  table.airportsRead = true;
  currentTable = std::move(table);
  return !currentTable.airports.empty();
}

void gf_resetAirportTable() { currentTable = AirportTable{}; }

}  // namespace tlx
