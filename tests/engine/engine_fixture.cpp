// Fixture of the engine tick tests.
#include "tests/engine/engine_fixture.h"

#include "airports/airports_reset.h"
#include "core/core_reset.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "engine/aircraft.h"
#include "engine/engine_reset.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "refdata/aircraft_database.h"
#include "refdata/data_key.h"
#include "simlink/sim_link.h"
#include "simlink/simlink_reset.h"
#include "tests/support/temp_folder.h"
#include "tools/data_file_writer.h"

namespace tlx::test {

namespace {

// Puts the engine's global state into a known condition for tests that drive the tick by hand.
// Once per suite, the small XML text is enciphered with the data file key, written to a temporary
// folder and read back through the normal database reader, so the tests look types up in a
// database they know. Before a test, the simlink, engine, airports and core state is reset, and
// only then are the switches set that the tests rely on. Tests feed in reports built by makeRecord
// and advance the engine with runTicks.
constexpr std::string_view testDbase = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
<aircrafts><aircraft types="A320,B738,B744,C172,C56X,EC35,F16"/></aircrafts>
<large><lar types="A320,B738"/></large>
<heavy><hvy types="B744"/></heavy>
<buzjet><bzj types="C56X"/></buzjet>
<rotorcraft><rot types="EC35"/></rotorcraft>
<high_performance><hpf types="F16"/></high_performance>
<cargo_types><cargo_type types="B744"/></cargo_types>
<ICAO_airlines><ICAO codes="DLH"/></ICAO_airlines>
<cargo_operators><ICAO codes="FDX"/></cargo_operators>
<simaddons20><simaddon20 arpts="EDDF"/></simaddons20>
<wingspans><wingspan type="A320" meters="35.8"/></wingspans>
<dbase>
<db reg="D-AIZA" airl="DLH" type="A320"/>
</dbase>
</root>
)";

}  // namespace

// The key has to be loaded before the text is enciphered and is wiped once the file is written. If
// the read fails, the assertion returns at once and the engine containers are not reserved.
void EngineTickTest::SetUpTestSuite() {
  const TempFolder folder;
  DataFileKey key;
  gf_loadDataFileKey(&key);
  const auto path = folder.path() / "dbase.enc";
  writeFile(path, gf_encipherDataText(testDbase, key));
  gf_wipeDataFileKey(&key);
  ASSERT_TRUE(gf_readDbase(path));
  gf_reserveEngineContainers();
}

// The resets come first, so that the values stored after them are the ones a test starts from.
void EngineTickTest::SetUp() {
  gf_resetSimlinkState();
  gf_resetEngineState();
  gf_resetEngineKeptState();
  gf_resetAirportsState();
  gf_resetAirportsKeptState();
  gf_resetCoreState();
  gf_setEngineRunning(true);
  engineTick.store(1);
  frameRate.store(30);
  runState.simConnectError.store(true);  // no in-range requests without a connection
  LIGHT_AIRCRAFT.current.store(true);
  HELICOPTERS.current.store(true);
  HIGH_PERF_AIRCRAFT.current.store(true);
  NAV_LIGHTS_WHILE_PARKED.current.store(true);
  msfs2020Selected.store(true);
}

void EngineTickTest::TearDown() {
  gf_setEngineRunning(false);
  runState.simConnectError.store(false);
}

// Records made here share one position, 52.3 / 4.76, whatever their hexid, so a test that needs
// aircraft apart must move them itself. Airborne follows from the altitude: 5000 gives true, 0
// gives false.
LiveTrafficRecord makeRecord(int32_t hexid, std::string callsign, std::string type, double dataTime,
                             double groundSpeed, double track, double altitude) {
  LiveTrafficRecord record;
  record.hexid = hexid;
  record.callsign = std::move(callsign);
  record.type = std::move(type);
  record.origin = "AMS";
  record.destination = "LHR";
  record.dataTime = dataTime;
  record.sample.lat = 52.3;
  record.sample.lon = 4.76;
  record.sample.altitude = altitude;
  record.sample.airborne = altitude > 0;
  record.sample.groundSpeed = groundSpeed;
  record.sample.track = track;
  return record;
}

// Calls the tick function directly on the test's own thread; an n of 0 or less runs nothing.
void runTicks(int n) {
  for (int i = 0; i < n; ++i) lf_handleAddingStack();
}

}  // namespace tlx::test
