// The stand list shared with other threads: a reader under the lock meets whole lists only.
#include "airports/stand_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tlx {
namespace {

// Under the sanitizers a reader that met stands being freed or moved would fail here.
TEST(StandListTest, ReaderOnAnotherThreadMeetsNoStandBeingFreed) {
  gf_clearStands();
  constexpr int kReloads = 200;
  constexpr size_t kStands = 50;
  std::atomic<bool> done{false};
  std::atomic<size_t> readIds{0};
  std::thread reader([&] {
    while (!done.load()) {
      gf_readStandList([&](const std::vector<Stand>& stands) {
        for (const Stand& stand : stands) readIds += stand.id.empty() ? 0 : 1;
      });
    }
  });
  for (int reload = 0; reload < kReloads; ++reload) {
    gf_clearStands();
    for (size_t i = 0; i < kStands; ++i) {
      gf_appendStand(makeStand("stand with a long name " + std::to_string(i), {}, 52.0, 4.0, 0.0, 20.0, true,
                               true, true));
    }
  }
  done = true;
  reader.join();
  EXPECT_EQ(gf_standList().size(), kStands);
  gf_readStandList([&](const std::vector<Stand>& stands) { EXPECT_EQ(stands.size(), kStands); });
  gf_clearStands();
  EXPECT_TRUE(gf_standList().empty());
}

TEST(StandListTest, FindByNumberTakesTheFirstWithThatNumber) {
  gf_clearStands();
  for (const char* id : {"A1", "A2", "A3"}) {
    Stand stand = makeStand(id, {}, 52.0, 4.0, 0.0, 20.0, true, true, true);
    stand.number = id[1] == '3' ? 2 : id[1] - '0';
    gf_appendStand(stand);
  }
  ASSERT_NE(gf_findStandByNumber(2), nullptr);
  EXPECT_EQ(gf_findStandByNumber(2)->id, "A2");
  EXPECT_EQ(gf_findStandByNumber(0), nullptr);
  EXPECT_EQ(gf_findStandByNumber(4), nullptr);
  gf_clearStands();
}

}  // namespace
}  // namespace tlx
