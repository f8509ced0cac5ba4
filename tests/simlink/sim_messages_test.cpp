// The shared list of messages to the engine: order, single delivery, no loss between threads.
#include "simlink/sim_messages.h"

#include <gtest/gtest.h>

#include <thread>

namespace tlx {
namespace {

TEST(SimMessages, TakenInTheOrderPostedAndOnlyOnce) {
  std::vector<SimMessage> drained{{.objectId = 99}};  // what the engine held before is dropped
  gf_takeSimMessages(&drained);
  const std::vector<SimMessage> posted{
      {.objectId = 11, .kind = SimMessageKind::OBJECT_REMOVED},
      {.hexidOrOnGround = 4711, .kind = SimMessageKind::BLOCKED},
      {.objectId = 12,
       .hexidOrOnGround = 1,
       .kind = SimMessageKind::AI_GROUND_DATA,
       .value1 = 12.5,
       .value2 = 3.25},
  };
  for (const SimMessage& message : posted) gf_postSimMessage(message);
  gf_takeSimMessages(&drained);
  EXPECT_EQ(drained, posted);
  gf_takeSimMessages(&drained);
  EXPECT_TRUE(drained.empty());
}

// Two writers post while the engine keeps taking: every message arrives once, each writer's
// in its own order.
TEST(SimMessages, NothingIsLostWhileWritersPostDuringTakes) {
  constexpr int perWriter = 5000;
  gf_reserveSimMessages(256);
  const auto writer = [](SimMessageKind kind) {
    for (int i = 0; i < perWriter; ++i) gf_postSimMessage({.objectId = i, .kind = kind});
  };
  std::thread first(writer, SimMessageKind::OBJECT_REMOVED);
  std::thread second(writer, SimMessageKind::BLOCKED);
  std::vector<SimMessage> all, drained;
  while (all.size() < 2 * perWriter) {
    gf_takeSimMessages(&drained);
    all.insert(all.end(), drained.begin(), drained.end());
  }
  first.join();
  second.join();
  gf_takeSimMessages(&drained);
  EXPECT_TRUE(drained.empty());
  int nextRemoved = 0, nextBlocked = 0;
  for (const SimMessage& message : all) {
    int& next = message.kind == SimMessageKind::OBJECT_REMOVED ? nextRemoved : nextBlocked;
    ASSERT_EQ(message.objectId, next++);
  }
  EXPECT_EQ(nextRemoved, perWriter);
  EXPECT_EQ(nextBlocked, perWriter);
}

}  // namespace
}  // namespace tlx
