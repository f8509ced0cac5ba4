// Fixture of the engine tick tests: a small aircraft database, empty engine lists and link
// queues, the tick counter at a chosen value and the engine running.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/traffic_records.h"

namespace tlx::test {

class EngineTickTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
};

// One live report: airborne at 5000 ft unless the altitude is 0.
LiveTrafficRecord makeRecord(int32_t hexid, std::string callsign, std::string type, double dataTime,
                             double groundSpeed = 250, double track = 90, double altitude = 5000);

// Runs the tick n times.
void runTicks(int n);

}  // namespace tlx::test
