// What processLine keeps beyond the list: the blocked-callsign notice, the seen sets, and
// the scenario traffic of the local service parsed whole.
#include <gtest/gtest.h>

#include "simlink/sim_messages.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "core/settings_table.h"
#include "core/status_line.h"
#include "tests/traffic/parsing_fixture.h"
#include "tools/local_service/scenario.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/live_line.h"
#include "traffic/reader_hooks.h"

namespace tlx::test {
namespace {

using local_service::gf_liveEntry;
using local_service::LiveEntryFields;

// Builds live entries, runs them through processLine and checks the effects that outlast a single
// line. The fixture's parse has readEntry fill reader->entry from the JSON and then calls
// processLine, which works on that entry; growth of liveList tells whether the line was kept.
// Block notices go to lf_recordPost, so postedHexids holds their order across the lines of a test,
// unless the test restores the default poster. The seen sets are tested through the reader and
// also alone, with two threads.
std::vector<int32_t> postedHexids;
void lf_recordPost(int32_t hexid) { postedHexids.push_back(hexid); }

class LiveState : public ParsingTest {
 protected:
  LiveState() {
    // The vector is global and outlives each fixture, so hexids from an earlier test in the same
    // process would otherwise be counted here.
    postedHexids.clear();
    gf_setBlockedNoticePoster(&lf_recordPost);
  }
  bool parse(const LiveEntryFields& fields) {
    // The list is not cleared between calls, so a kept line shows only as growth. A repeated hexid
    // grows it too: 484a1b is parsed twice in the seen-set test and counts both times.
    const size_t before = reader->liveList.size();
    readEntry(gf_liveEntry(fields), &reader->entry);
    processLine(reader.get());
    return reader->liveList.size() > before;
  }
};

TEST_F(LiveState, BlockedCallsignGivesOneNoticePerBlockedCallsign) {
  BLOCK_CALLSIGN.set("KLM1234");
  EXPECT_TRUE(parse(airlinerNearEham("484a1c", "KLM99")));
  EXPECT_TRUE(postedHexids.empty());

  EXPECT_FALSE(parse(airlinerNearEham("484a1b", "KLM1234")));
  EXPECT_EQ(postedHexids, std::vector<int32_t>{0x484a1b});
  EXPECT_EQ(gf_statusText(), "Live aircraft 'KLM1234' blocked");
  EXPECT_FALSE(parse(airlinerNearEham("484a1b", "KLM1234")));
  EXPECT_FALSE(parse(airlinerNearEham("484a1b", "KLM1234")));
  EXPECT_EQ(postedHexids.size(), 1u) << "the later lines of it post nothing";

  // Changing the setting both frees the old callsign and arms the notice again for the new one.
  BLOCK_CALLSIGN.set("EZY71KP");
  EXPECT_TRUE(parse(airlinerNearEham("484a1b", "KLM1234"))) << "unblocked";
  EXPECT_FALSE(parse(airlinerNearEham("4ca7b4", "EZY71KP")));
  EXPECT_EQ(postedHexids, (std::vector<int32_t>{0x484a1b, 0x4ca7b4}))
      << "the first line of the new one posts";
  EXPECT_FALSE(parse(airlinerNearEham("4ca7b4", "EZY71KP")));
  EXPECT_EQ(postedHexids.size(), 2u);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"Live aircraft 'KLM1234' blocked", "Live aircraft 'EZY71KP' blocked"}));
}

TEST_F(LiveState, BlockNoticeGoesOntoTheSimMessageListByDefault) {
  // Undoes the poster set by the fixture's constructor, so the notice takes its normal way.
  gf_setBlockedNoticePoster(nullptr);
  std::vector<SimMessage> messages;
  // Drains what earlier code may have left on the list, so that the message counted below can only
  // be this notice.
  gf_takeSimMessages(&messages);
  BLOCK_CALLSIGN.set("KLM1234");
  EXPECT_FALSE(parse(airlinerNearEham("484a1b", "KLM1234")));
  gf_takeSimMessages(&messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, SimMessageKind::BLOCKED);
  EXPECT_EQ(messages[0].hexidOrOnGround, 0x484a1b);
  EXPECT_EQ(messages[0].objectId, 0);
}

TEST_F(LiveState, BlockedTextReachesTheLogEscaped) {
  // The setting and the entry get the same raw text, so the block has to match before escaping;
  // only the log shows the ESC byte as the four characters \x1B.
  const std::string callsign = "KLM\x1b[2J";
  BLOCK_CALLSIGN.set(callsign);
  EXPECT_FALSE(parse(airlinerNearEham("484a1b", callsign.c_str())));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Live aircraft 'KLM\\x1B[2J' blocked"});
}

TEST_F(LiveState, SeenSetsHoldTheLinesThatReachThemWhileCollecting) {
  EXPECT_TRUE(parse(airlinerNearEham("484a1b", "KLM1234")));
  EXPECT_TRUE(reader->seen.take().hexids.empty()) << "not collecting";

  reader->collectSeen = true;
  EXPECT_TRUE(parse(airlinerNearEham("484a1b", "KLM1234")));
  // A callsign of "null" means none: this line adds its hexid but no callsign, hence three hexids
  // and two callsigns below.
  EXPECT_TRUE(parse(airlinerNearEham("4ca7b4", "null")));
  LiveEntryFields slow = airlinerNearEham("485789", "KLM57B");
  slow.groundSpeed = 20;  // on the ground, and no park airport: dropped after the sets
  EXPECT_FALSE(parse(slow));
  LiveEntryFields zzzz = airlinerNearEham("3c6444", "DLH8XA");
  zzzz.type = "ZZZZ";  // dropped before them
  EXPECT_FALSE(parse(zzzz));

  SeenSets seen = reader->seen.take();
  EXPECT_EQ(seen.hexids, (std::unordered_set<int32_t>{0x484a1b, 0x4ca7b4, 0x485789}));
  EXPECT_EQ(seen.callsigns, (std::unordered_set<std::string>{"KLM1234", "KLM57B"}));
  EXPECT_TRUE(reader->seen.take().hexids.empty()) << "taking empties them";
}

// The planner takes the sets on the worker thread while the reader inserts: nothing may be
// lost or torn.
TEST(SeenFlights, TakingWhileInsertingLosesNothing) {
  SeenFlights seen;
  constexpr int32_t count = 20000;
  std::atomic<bool> done{false};
  std::thread inserter([&] {
    // Each hexid and callsign is inserted exactly once, so a lost insert leaves the final sizes
    // below count and a garbled one could push them above it.
    for (int32_t hexid = 1; hexid <= count; ++hexid) seen.insert("CS" + std::to_string(hexid), hexid);
    done = true;
  });
  std::set<int32_t> hexids;
  std::set<std::string> callsigns;
  auto collect = [&] {
    SeenSets taken = seen.take();
    hexids.insert(taken.hexids.begin(), taken.hexids.end());
    callsigns.insert(taken.callsigns.begin(), taken.callsigns.end());
  };
  while (!done) collect();
  inserter.join();
  // Inserts may land after the loop's last take and before it sees done, so one more take is
  // needed once the thread has ended.
  collect();
  EXPECT_EQ(hexids.size(), static_cast<size_t>(count));
  EXPECT_EQ(callsigns.size(), static_cast<size_t>(count));
}

// The local service's scenario around Amsterdam, one entry per flight as the service writes
// them: the airborne flights always pass, the ground ones only with EHAM as park airport.
TEST_F(LiveState, ScenarioEntriesFromTheLocalService) {
  const local_service::Scenario scenario = local_service::gf_exampleScenario(static_cast<double>(kNow));
  for (const auto& flight : scenario.flights) {
    // Stops the test if a flight has no state at time 0, because parseAll dereferences that state
    // unchecked.
    ASSERT_TRUE(local_service::gf_flightStateAt(flight, 0)) << flight.hexid << " is under way";
  }
  auto parseAll = [&] {
    // parseAll runs twice on the same reader; without the clear, the second result would still
    // hold records of the first.
    reader->liveList.clear();
    std::set<std::string> kept;
    for (const auto& flight : scenario.flights) {
      const auto state = local_service::gf_flightStateAt(flight, 0);
      readEntry(gf_liveEntry(local_service::gf_liveFields(flight, *state, static_cast<double>(kNow))),
                &reader->entry);
      processLine(reader.get());
    }
    for (const auto& record : reader->liveList) kept.insert(record.callsign);
    return kept;
  };
  EXPECT_EQ(parseAll(), (std::set<std::string>{"KLM1234", "DLH8XA"})) << "no park airport";

  setParkAirport();
  EXPECT_EQ(parseAll(), (std::set<std::string>{"KLM1234", "EZY71KP", "KLM57B", "DLH8XA"}));
  for (const auto& record : reader->liveList) {
    SCOPED_TRACE(record.callsign);
    // EZY71KP and KLM57B are the ground flights, which is why they were missing from the first
    // result.
    EXPECT_EQ(record.sample.airborne, record.callsign == "KLM1234" || record.callsign == "DLH8XA");
    EXPECT_TRUE(record.sample.adsbHeading);
    EXPECT_GT(record.hexid, 10000);
  }
}

}  // namespace
}  // namespace tlx::test
