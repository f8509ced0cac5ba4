// The texts that label a flight in Log.txt, reports and messages, callsign tests and the
// airline of a callsign. Pure functions; any thread.
//
// Widths ("{:3}", "{:8}") pad a shorter text with blanks on the right and never cut.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "refdata/flight_identity.h"

namespace tlx {

// A record that begins with the texts airline and type (FlightIdentity, a livery, a stand option).
template <typename Record>
concept AirlineAndTypeRecord = requires(const Record& record) {
  { record.airline } -> std::convertible_to<std::string_view>;
  { record.type } -> std::convertible_to<std::string_view>;
};

std::string gf_airlineTypeText(std::string_view airline, std::string_view type);  // "{:3} {:4}"
template <AirlineAndTypeRecord Record>
std::string gf_airlineTypeText(const Record& record) {
  return gf_airlineTypeText(record.airline, record.type);
}

// Both airline texts and both type texts equal (exact, case-sensitive).
template <AirlineAndTypeRecord A, AirlineAndTypeRecord B>
bool gf_sameAirlineAndType(const A& a, const B& b) {
  return std::string_view(a.airline) == std::string_view(b.airline) &&
         std::string_view(a.type) == std::string_view(b.type);
}

// "{:3}->{:3}" of origin and destination; eight blanks when both are empty.
std::string gf_routeText(const FlightIdentity& flight);
std::string gf_callsignText(const FlightIdentity& flight);  // "{:8}"
// "{} {:8} {}": callsign text, registration, route text.
std::string gf_flightText(const FlightIdentity& flight);
// "{} {}": flight text and airline-type text; the usual label of an aircraft.
std::string gf_aircraftText(const FlightIdentity& flight);
void gf_aircraftTextTo(const FlightIdentity& flight, std::string* text);
// "{} {} {}": callsign text, registration (not padded), airline-type text.
std::string gf_aircraftShortText(const FlightIdentity& flight);
// Airline-type text, a blank and the registration.
std::string gf_airlineTypeRegText(const FlightIdentity& flight);

// Non-empty, not "@@@@@@@@" and at most 8 characters.
bool gf_hasValidCallsign(const FlightIdentity& flight);

// The first three characters, upper-cased, of a callsign of three letters followed by a
// digit (and anything after); nothing otherwise.
std::optional<std::string> gf_airlineFromCallsign(std::string_view callsign);

// Sets the airline from the callsign when it gives one; false, airline unchanged, otherwise.
bool gf_setAirlineFromCallsign(FlightIdentity* flight);

}  // namespace tlx
