// The engine's reset between runs leaves nothing of the run before.
#include <gtest/gtest.h>

#include <vector>

#include "airports/airports_reset.h"
#include "airports/stand_list.h"
#include "core/core_reset.h"
#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/births.h"
#include "engine/engine_reset.h"
#include "engine/initial_attitude.h"
#include "engine/intake.h"
#include "engine/park_airport.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "tests/engine/engine_fixture.h"

namespace tlx::test {
namespace {

using EngineResetTest = EngineTickTest;

// Fills the engine's lists, queues and remembered values with something that is not their default,
// runs the engine, airports and core resets, and expects them empty or back at their starting
// value. A container that a reset forgets would carry aircraft of one run into the next. When a
// new piece of global state is added, it needs both a filling line before the resets and a check
// after them.
TEST_F(EngineResetTest, EveryListQueueAndRememberedValueIsEmptied) {
  dispatchTrafficRecord(makeRecord(20001, "KLM1", "B738", 100));
  // Shows that the record really reached the list; without this the emptiness check after the
  // reset could pass on a list that was never filled.
  ASSERT_FALSE(liveAircraftList.empty());
  std::vector<LiveTrafficRecord> waiting{makeRecord(20002, "KLM2", "B738", 100)};
  gf_intakeTrafficBatch(&waiting, 30);
  staticAircraftList.emplace_back();
  addingStack.push_back(20001);
  removalQueue.push_back(7);
  duplicateCheckHexids.push_back(20001);
  liveryMemory[20001] = "some livery";
  ghostCallsigns.emplace_back("KLM1");
  ActiveParkAirport park;
  park.code = "EHAM";
  gf_setActiveParkAirport(park);
  Stand stand;
  stand.id = "D7";
  gf_appendStand(stand);
  selectedObjectId = 12;
  engineQnh = 990;
  runState.timeOfWeekWord = 5;

  gf_resetEngineState();
  gf_resetAirportsState();
  gf_resetCoreState();

  EXPECT_TRUE(liveAircraftList.empty());
  EXPECT_TRUE(staticAircraftList.empty());
  EXPECT_TRUE(addingStack.empty());
  EXPECT_TRUE(removalQueue.empty());
  EXPECT_TRUE(duplicateCheckHexids.empty());
  EXPECT_TRUE(liveryMemory.empty());
  EXPECT_TRUE(ghostCallsigns.empty());
  EXPECT_TRUE(gf_activeParkAirport()->code.empty());
  EXPECT_TRUE(gf_standList().empty());
  // Asks for up to ten records, so the KLM2 report queued above would show up here if the mailbox
  // had kept it.
  EXPECT_TRUE(gf_takeMailboxRecords(10).empty());
  EXPECT_EQ(selectedObjectId, 0);
  EXPECT_EQ(engineQnh.load(), 1013);
  EXPECT_EQ(runState.timeOfWeekWord.load(), 0);
}

}  // namespace
}  // namespace tlx::test
