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

}  // namespace
}  // namespace tlx
