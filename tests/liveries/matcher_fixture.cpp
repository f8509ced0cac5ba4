// Fixtures of the matcher tests.
#include "tests/liveries/matcher_fixture.h"

#include <algorithm>
#include <numeric>

#include "core/random.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "liveries/similar_models.h"
#include "refdata/aircraft_types.h"

namespace tlx::test {

namespace {

// A small world in which each rule has few candidates. B748 is the only cargo type and DLH the
// only cargo operator; DH8D has no similar type; B738 is in two similar groups; A318 and C208 are
// similar although only A318 is listed as large. The type pairs of the match step test must stay
// in one similar group and one category.
constexpr std::string_view matcherDbase = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
<aircrafts><aircraft types="A318,A320,A321,B737,B738,B739,B38M,B744,B748,C172,C182,C208,C560,C56X,DH8D,EC35,EC45,F16,F18"/></aircrafts>
<large><lar types="A318,A320,A321,B737,B738,B739,B38M"/></large>
<heavy><hvy types="B744,B748"/></heavy>
<buzjet><bzj types="C560,C56X"/></buzjet>
<rotorcraft><rot types="EC35,EC45"/></rotorcraft>
<high_performance><hpf types="F16,F18"/></high_performance>
<cargo_types><cargo_type types="B748"/></cargo_types>
<similar_types>
<similar types="A320,A321"/><similar types="B744,B748"/><similar types="C172,C182"/>
<similar types="C560,C56X"/><similar types="EC35,EC45"/><similar types="F16,F18"/>
<similar types="B737,B738,B739"/><similar types="B38M,B738"/><similar types="A318,C208"/>
<similar types="DH8D"/>
</similar_types>
<ICAO_airlines><ICAO codes="DLH,BAW,CFE"/></ICAO_airlines>
<cargo_operators><ICAO codes="DLH"/></cargo_operators>
<simaddons20><simaddon20 arpts="EDDF"/></simaddons20>
<wingspans><wingspan type="A320" meters="35.8"/></wingspans>
<dbase>
<db reg="D-AIZA" airl="DLH" type="A320"/>
<db reg="G-EUYA" airl="BAW" type="A320" opr="CFE"/>
</dbase>
</root>
)";

}  // namespace

void loadMatcherTestDbase(const std::filesystem::path& folder) { loadLiveryTestDbase(folder, matcherDbase); }

// May be called again within a test, as the match step test does for each type pair. Both builds
// belong together, so that the similar models are made anew with the liveries.
void buildMatcherIndexes(std::list<LiveryData> liveries) {
  buildLiveryIndexes(std::move(liveries));
  gf_buildSimilarModels();
}

// Returns the index's own entry instead of the text passed in. FAIL() cannot be used in a function
// that returns a value, so an unknown title records a failure and an empty view is returned.
TitleView indexedTitle(std::string_view title) {
  for (const auto& types : liveryIndexes.airlineIndex)
    for (const auto& titles : types.second)
      for (const IndexedTitle& entry : titles.second)
        if (entry.title == title) return entry.title;
  ADD_FAILURE() << "not indexed: " << title;
  return {};
}

AircraftData makeMatchAircraft(std::string airline, std::string type, std::string registration, bool cargo,
                               std::string callsign) {
  AircraftData aircraft;
  aircraft.airline = std::move(airline);
  aircraft.type = std::move(type);
  aircraft.registration = std::move(registration);
  aircraft.callsign = std::move(callsign);
  // Reads the member, since the parameter type has been moved from by now.
  aircraft.category = gf_aircraftCategory(aircraft.type);
  aircraft.cargo = cargo;
  return aircraft;
}

void MatcherTest::SetUp() {
  LiveriesDbaseTest::SetUp();
  loadMatcherTestDbase(log_.folder().path());
  // Saved before setDepth() overwrites it; TearDown() puts it back.
  savedDepth_ = MATCHING_DEPTH.current.load();
  setDepth(4);
  // A fixed seed makes random choices on this thread repeat from run to run.
  gf_seedThreadRandom(7);
  gf_resetStatusLine();
  // Taken last, so that testLines() leaves out whatever the set-up logged.
  setUpLines_ = lineCount();
}

void MatcherTest::TearDown() {
  MATCHING_DEPTH.current.store(savedDepth_);
  gf_resetStatusLine();
  LiveriesDbaseTest::TearDown();
}

void MatcherTest::setDepth(int32_t depth) { MATCHING_DEPTH.current.store(depth); }

std::vector<std::string> MatcherTest::testLines() const {
  std::vector<std::string> lines = log_.lines();
  // The minimum keeps the erase within the list if the log has become shorter: with 12 lines at
  // set-up and 5 now, all 5 go.
  lines.erase(lines.begin(),
              lines.begin() + static_cast<std::ptrdiff_t>(std::min(setUpLines_, lines.size())));
  return lines;
}

// Searches the whole log, including the lines of the set-up that testLines() drops.
std::vector<std::string> MatcherTest::linesWith(std::string_view text) const {
  std::vector<std::string> found;
  for (const std::string& line : log_.lines())
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

// Returns the first step marked in an indented line from firstLine on: " =4= " gives 4. Without
// one it returns -1, the value the match step test uses for no match.
int32_t MatcherTest::loggedStepSince(size_t firstLine) const {
  const std::vector<std::string> lines = log_.lines();
  for (size_t i = firstLine; i < lines.size(); ++i) {
    if (!lines[i].starts_with("          ")) continue;
    for (char step = '0'; step <= '6'; ++step)
      if (lines[i].find(std::string(" =") + step + "= ") != std::string::npos) return step - '0';
  }
  return -1;
}

// Static matches leave stepCounts alone, so the sum counts live matches only.
int32_t MatcherTest::countedMatches() {
  const auto& counts = liveryIndexes.stepCounts;
  return std::accumulate(counts.begin(), counts.end(), 0);
}

}  // namespace tlx::test
