// Flight labels and callsign helpers.
#include "refdata/flight_texts.h"

#include <fmt/format.h>

namespace tlx {
namespace {

bool lf_isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string gf_airlineTypeText(std::string_view airline, std::string_view type) {
  return fmt::format("{:3} {:4}", airline, type);
}

std::string gf_routeText(const FlightIdentity& flight) {
  if (flight.origin.empty() && flight.destination.empty()) return std::string(8, ' ');
  return fmt::format("{:3}->{:3}", flight.origin, flight.destination);
}

std::string gf_callsignText(const FlightIdentity& flight) { return fmt::format("{:8}", flight.callsign); }

std::string gf_flightText(const FlightIdentity& flight) {
  return fmt::format("{} {:8} {}", gf_callsignText(flight), flight.registration, gf_routeText(flight));
}

std::string gf_aircraftText(const FlightIdentity& flight) {
  return fmt::format("{} {}", gf_flightText(flight), gf_airlineTypeText(flight));
}

void gf_aircraftTextTo(const FlightIdentity& flight, std::string* text) { *text = gf_aircraftText(flight); }

std::string gf_aircraftShortText(const FlightIdentity& flight) {
  return fmt::format("{} {} {}", gf_callsignText(flight), flight.registration, gf_airlineTypeText(flight));
}

std::string gf_airlineTypeRegText(const FlightIdentity& flight) {
  return fmt::format("{} {}", gf_airlineTypeText(flight), flight.registration);
}

bool gf_hasValidCallsign(const FlightIdentity& flight) {
  return !flight.callsign.empty() && flight.callsign != "@@@@@@@@" && flight.callsign.size() <= 8;
}

std::optional<std::string> gf_airlineFromCallsign(std::string_view callsign) {
  if (callsign.size() < 4 || !lf_isAsciiLetter(callsign[0]) || !lf_isAsciiLetter(callsign[1]) ||
      !lf_isAsciiLetter(callsign[2]) || callsign[3] < '0' || callsign[3] > '9')
    return std::nullopt;
  std::string airline(callsign.substr(0, 3));
  for (char& c : airline)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return airline;
}

bool gf_setAirlineFromCallsign(FlightIdentity* flight) {
  auto airline = gf_airlineFromCallsign(flight->callsign);
  if (!airline) return false;
  flight->airline = std::move(*airline);
  return true;
}

}  // namespace tlx
