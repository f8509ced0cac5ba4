// Flight labels and callsign helpers.
#include "refdata/flight_texts.h"

#include <fmt/format.h>

#include <iterator>

namespace tlx {
namespace {

// Builds fixed-order flight labels from small append helpers, each adding its piece to the
// caller's string, so that the longer labels are made of the shorter ones without temporary
// strings. The public functions wrap these helpers or format directly. Separately, the callsign
// functions test a callsign and derive an airline from it, using plain ASCII ranges that do not
// depend on the locale.
bool lf_isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The labels are appended piece by piece to one text: every match of a livery logs one.
void lf_appendAirlineTypeText(std::string_view airline, std::string_view type, std::string* text) {
  fmt::format_to(std::back_inserter(*text), "{:3} {:4}", airline, type);
}

void lf_appendRouteText(const FlightIdentity& flight, std::string* text) {
  if (flight.origin.empty() && flight.destination.empty()) {
    // Eight blanks match the width of "FRA->JFK", so the columns after it stay aligned. With one
    // end known the arrow stays: "FRA->" and three blanks.
    text->append(8, ' ');
  } else {
    fmt::format_to(std::back_inserter(*text), "{:3}->{:3}", flight.origin, flight.destination);
  }
}

void lf_appendFlightText(const FlightIdentity& flight, std::string* text) {
  fmt::format_to(std::back_inserter(*text), "{:8} {:8} ", flight.callsign, flight.registration);
  lf_appendRouteText(flight, text);
}

void lf_appendAircraftText(const FlightIdentity& flight, std::string* text) {
  lf_appendFlightText(flight, text);
  text->push_back(' ');
  lf_appendAirlineTypeText(flight.airline, flight.type, text);
}

}  // namespace

std::string gf_airlineTypeText(std::string_view airline, std::string_view type) {
  std::string text;
  lf_appendAirlineTypeText(airline, type, &text);
  return text;
}

std::string gf_routeText(const FlightIdentity& flight) {
  std::string text;
  lf_appendRouteText(flight, &text);
  return text;
}

std::string gf_callsignText(const FlightIdentity& flight) { return fmt::format("{:8}", flight.callsign); }

std::string gf_flightText(const FlightIdentity& flight) {
  std::string text;
  lf_appendFlightText(flight, &text);
  return text;
}

std::string gf_aircraftText(const FlightIdentity& flight) {
  std::string text;
  lf_appendAircraftText(flight, &text);
  return text;
}

void gf_aircraftTextTo(const FlightIdentity& flight, std::string* text) {
  // The text must not be one of the flight's own strings, as it is emptied before the flight is
  // read. A reused string usually keeps its capacity, which saves an allocation per label.
  text->clear();
  lf_appendAircraftText(flight, text);
}

std::string gf_aircraftShortText(const FlightIdentity& flight) {
  return fmt::format("{} {} {}", gf_callsignText(flight), flight.registration, gf_airlineTypeText(flight));
}

std::string gf_airlineTypeRegText(const FlightIdentity& flight) {
  return fmt::format("{} {}", gf_airlineTypeText(flight), flight.registration);
}

bool gf_hasValidCallsign(const FlightIdentity& flight) {
  // The placeholder has eight characters and would pass the length test, so it is excluded by
  // name.
  return !flight.callsign.empty() && flight.callsign != "@@@@@@@@" && flight.callsign.size() <= 8;
}

std::optional<std::string> gf_airlineFromCallsign(std::string_view callsign) {
  // The length test comes first because it guards the four index accesses. "dlh4AB" passes and
  // gives "DLH"; "DL123" fails at its third character and "DLHA12" at its fourth.
  if (callsign.size() < 4 || !lf_isAsciiLetter(callsign[0]) || !lf_isAsciiLetter(callsign[1]) ||
      !lf_isAsciiLetter(callsign[2]) || callsign[3] < '0' || callsign[3] > '9')
    return std::nullopt;
  std::string airline(callsign.substr(0, 3));
  for (char& c : airline)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return airline;
}

bool gf_setAirlineFromCallsign(FlightIdentity* flight) {
  // Only the first callsign is consulted, not callsign2 or callsign3.
  auto airline = gf_airlineFromCallsign(flight->callsign);
  if (!airline) return false;
  flight->airline = std::move(*airline);
  return true;
}

}  // namespace tlx
