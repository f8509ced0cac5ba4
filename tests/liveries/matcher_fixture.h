// Fixtures of the matcher tests: a database with similar-types groups, indexes built from a
// few liveries, aircraft records and the setting MATCHING_DEPTH.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "refdata/aircraft_data.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx::test {

// Categories: Large A318 A320 A321 B737 B738 B739 B38M, Heavy B744 B748, Buzjets C560 C56X,
// Rotorcraft EC35 EC45, HighPerf F16 F18; C172, C182, C208 and every other type Light.
// Similar groups: A320,A321 | B744,B748 | C172,C182 | C560,C56X | EC35,EC45 | F16,F18 |
// B737,B738,B739 | B38M,B738 | A318,C208 (two categories) | DH8D (alone).
// Airlines DLH BAW CFE; registrations D-AIZA DLH A320 | G-EUYA BAW A320 operated by CFE.
void loadMatcherTestDbase(const std::filesystem::path& folder);

// Builds the indexes from the liveries (as the start-up does) and the similar models.
void buildMatcherIndexes(std::list<LiveryData> liveries);

// The view of an indexed title; the empty view (and a test failure) when it is not indexed.
TitleView indexedTitle(std::string_view title);

// An aircraft of the flight, its category from the database.
AircraftData makeMatchAircraft(std::string airline, std::string type, std::string registration = "",
                               bool cargo = false, std::string callsign = "TST1");

// Tests with the matcher database read, Log.txt captured, a fixed random seed, and
// MATCHING_DEPTH restored afterwards.
class MatcherTest : public LiveriesDbaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void setDepth(int32_t depth);
  // The lines logged since the set-up.
  std::vector<std::string> testLines() const;
  // The logged lines that contain the text.
  std::vector<std::string> linesWith(std::string_view text) const;
  size_t lineCount() const { return log_.lines().size(); }
  // The step of the first acceptance line "          ... =N= title" logged from line
  // firstLine on, or -1.
  int32_t loggedStepSince(size_t firstLine) const;
  // The sum of stepCounts.
  static int32_t countedMatches();

 private:
  int32_t savedDepth_ = 4;
  size_t setUpLines_ = 0;
};

}  // namespace tlx::test
