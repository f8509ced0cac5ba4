// Fixture of the traffic parser tests: a fixed clock, a fresh reader around Amsterdam, the
// settings the parsers read at their defaults, a small aircraft database and Log.txt
// captured.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "core/geodesy.h"
#include "tests/support/log_capture.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/traffic_reader.h"

namespace tlx::test {

// 2026-03-05 10:29:29 UTC.
inline constexpr long long kNow = 1772706569;
inline constexpr GeoPoint kEham{52.3086, 4.7639};
inline constexpr double kEhamElevation = -11;

// An airborne B738 (PH-BXA) 6 nm north-west of EHAM, reported a second before the clock.
local_service::LiveEntryFields airlinerNearEham(const char* hexid, const char* callsign);

class ParsingTest : public testing::Test {
 protected:
  // The database: the reference-data fixture's types plus A388, A359, B738, E190, B772 and
  // the registrations PH-BXA (KLM B738), F-HTYA (AFR A359), 9H-AEK (AMC A320 flown by EZY),
  // PH-BGA (KLM B738), PH-BQA (KLM B772), PH-CKA (MPH B744).
  static void SetUpTestSuite();

  ParsingTest();
  ~ParsingTest() override;

  // Makes EHAM (or another place) the park airport.
  void setParkAirport(const GeoPoint& at = kEham, double elevation = kEhamElevation,
                      const std::string& reservedStand = {});

  // The value, written as JSON text and read as the reply reader reads it, into the slot.
  void readEntry(const nlohmann::json& value, ServiceEntry* slot);

  LogCapture log;  // first: the current folder for the rest
  std::unique_ptr<TrafficReader> reader = std::make_unique<TrafficReader>();
};

}  // namespace tlx::test
