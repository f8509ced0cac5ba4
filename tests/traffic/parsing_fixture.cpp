// Fixture of the traffic parser tests.
#include "tests/traffic/parsing_fixture.h"

#include "core/settings_table.h"
#include "core/traffic_time.h"
#include "engine/park_airport.h"
#include "platform/system/clock.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/temp_folder.h"
#include "traffic/reader_hooks.h"

namespace tlx::test {
namespace {

// Puts the process-wide state that the traffic parsers read at known values before a test and back
// again after it. The suite reads its aircraft database once from generated XML; each test then
// fixes the clock, resets the settings, the park airport and the data time, and centres its own
// reader on EHAM. Constructor and destructor share the settings helper, so a test's changes to
// those settings do not reach the next one.
void lf_settingsToDefaults() {
  gf_setRange(40);
  AIRBORNE_ONLY.current = false;
  LIGHT_AIRCRAFT.current = true;
  HELICOPTERS.current = true;
  HIGH_PERF_AIRCRAFT.current = true;
  BLOCK_CALLSIGN.set("");
}

}  // namespace

local_service::LiveEntryFields airlinerNearEham(const char* hexid, const char* callsign) {
  local_service::LiveEntryFields f;
  f.hexid = hexid;
  // 0.0914 degrees north of kEham is about 5.5 nm and 0.0639 degrees west about 2.3 nm at this
  // latitude, together roughly 6 nm.
  f.lat = 52.40;
  f.lon = 4.70;
  f.altitude = 3500;
  f.groundSpeed = 170;
  f.type = "B738";
  f.time = kNow - 1;
  f.callsign = callsign;
  f.registration = "PH-BXA";
  return f;
}

void ParsingTest::SetUpTestSuite() {
  DbaseXml xml;
  // Appended, so the types DbaseXml starts with stay; the sections below are replaced.
  xml.sections["aircrafts"] += R"(<aircraft types="A388,A359,B738,E190,B772"/>)";
  xml.sections["large"] = R"(<lar types="A320,A306,B738,E190"/>)";
  xml.sections["heavy"] = R"(<hvy types="B744,A306,A388,A359,B772"/>)";
  xml.sections["dbase"] =
      R"(<db reg="PH-BXA" airl="KLM" type="B738"/><db reg="F-HTYA" airl="AFR" type="A359"/>)"
      R"(<db reg="9H-AEK" airl="AMC" type="A320" opr="EZY"/><db reg="PH-BGA" airl="KLM" type="B738"/>)"
      R"(<db reg="PH-BQA" airl="KLM" type="B772"/><db reg="PH-CKA" airl="MPH" type="B744"/>)";
  const TempFolder folder;
  ASSERT_TRUE(readDbaseText(folder.path(), xml.text()));
}

ParsingTest::ParsingTest() {
  gf_setTestClock(SystemTime(std::chrono::seconds(kNow)));
  lf_settingsToDefaults();
  gf_clearActiveParkAirport();
  gf_setTrafficDataTime(0.0);
  reader->queryPosition.set(kEham);
}

ParsingTest::~ParsingTest() {
  // Hooks that a test may have installed; the constructor does not clear them, so they must go
  // here.
  gf_setBlockedNoticePoster(nullptr);
  gf_setUserStandNameSource(nullptr);
  gf_clearActiveParkAirport();
  gf_setTrafficDataTime(0.0);
  lf_settingsToDefaults();
  gf_setTestClock(std::nullopt);
}

void ParsingTest::setParkAirport(const GeoPoint& at, double elevation, const std::string& reservedStand) {
  ActiveParkAirport airport;
  airport.code = "EHAM";
  airport.iataCode = "AMS";
  airport.position = at;
  airport.elevationFeet = elevation;
  airport.reservedStand = reservedStand;
  gf_setActiveParkAirport(airport);
  // The reader keeps an elevation of its own beside the airport's, and both must agree.
  reader->parkElevation.set(elevation);
}

void ParsingTest::readEntry(const nlohmann::json& value, ServiceEntry* slot) {
  std::string text = value.dump();
  // A failure leaves this helper only, not the calling test.
  ASSERT_TRUE(gf_readEntry(&reader->replyParser, &text, slot)) << text;
}

}  // namespace tlx::test
