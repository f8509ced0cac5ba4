// Fixtures of the airport-database tests.
#include "tests/refdata/airports_fixture.h"

#include <fmt/format.h>

#include "refdata/airport_database.h"
#include "refdata/refdata_reset.h"
#include "tests/refdata/dbase_fixture.h"

namespace tlx::test {

// Nine decimals of a degree resolve about 0.1 mm of latitude, so tests near the 5 nm limit survive
// the trip through text. The code is inserted unescaped and must hold no XML special characters.
std::string airportRow(std::string_view code, const GeoPoint& position, std::string_view iata, int stands) {
  return fmt::format(R"(<airport code="{}" iata="{}" lat="{:.9f}" lon="{:.9f}" alt="100" stands="{}"/>)",
                     code, iata, position.latitude, position.longitude, stands);
}

std::string airportsDocument(std::string_view rows) {
  return fmt::format("<?xml version=\"1.0\"?>\n<root><airports>{}</airports></root>\n", rows);
}

bool readAirportsText(const std::filesystem::path& folder, std::string_view xml) {
  // Tests read several texts in turn, so state kept from the previous read goes first.
  gf_resetRefdataKeptState();
  writeDataFile(folder / "airports.enc", xml);
  return gf_readAirports(folder / "airports.enc");
}

}  // namespace tlx::test
