// The per-thread generators, the random spread and the shuffled copy.
#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace tlx {
namespace {

TEST(Random, SpreadTakesItsSignFromTheLowBitOfOneDraw) {
  for (uint32_t seed : {1u, 2u, 3u, 42u, 1000u}) {
    SCOPED_TRACE(seed);
    // A separate generator with the same seed predicts each draw, provided that both are advanced
    // equally often.
    std::mt19937 reference(seed);
    gf_seedThreadRandom(seed);
    // An odd draw means down: 100 with a spread of 10 percent becomes 90, and an even draw gives
    // 110.
    const bool down = (reference() & 1U) != 0;
    EXPECT_EQ(gf_randomizeByPercent(100.0, 10.0), down ? 90.0 : 110.0);
    // A percentage of 0 or below changes nothing but still draws.
    EXPECT_EQ(gf_randomizeByPercent(100.0, 0.0), 100.0);
    EXPECT_EQ(gf_randomizeByPercent(100.0, -5.0), 100.0);
    // Skips the two draws made by the calls with 0 and -5. If either had drawn nothing or twice,
    // the next numbers would differ.
    reference();
    reference();
    EXPECT_EQ(gf_threadRandom()(), reference());
  }
}

TEST(Random, SpreadGivesBothDirections) {
  gf_seedThreadRandom(7);
  int up = 0, down = 0;
  for (int i = 0; i < 200; ++i) {
    const double value = gf_randomizeByPercent(100.0, 10.0);
    // The spread is the full percentage up or down, with no values in between.
    ASSERT_TRUE(value == 90.0 || value == 110.0) << value;
    (value > 100.0 ? up : down)++;
  }
  EXPECT_GT(up, 0);
  EXPECT_GT(down, 0);
}

TEST(Random, ShuffledCopyKeepsTheTextsAndLeavesTheArgument) {
  const std::vector<std::string> texts = {"a", "b", "c", "d", "e", "f", "g", "h"};
  gf_seedThreadRandom(3);
  std::vector<std::string> copy = gf_shuffledCopy(texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
  EXPECT_NE(copy, texts) << "seed 3 gives another order";
  // Sorting the shuffled copy shows that no text was lost or doubled.
  std::sort(copy.begin(), copy.end());
  EXPECT_EQ(copy, texts);

  // One text or none is copied without a draw.
  gf_seedThreadRandom(9);
  std::mt19937 reference(9);
  EXPECT_EQ(gf_shuffledCopy({"x"}), std::vector<std::string>{"x"});
  EXPECT_TRUE(gf_shuffledCopy({}).empty());
  // Both generators are still at their first number, so neither call above used a draw.
  EXPECT_EQ(gf_threadRandom()(), reference());
}

TEST(Random, EachThreadDrawsFromItsOwnGenerator) {
  gf_seedThreadRandom(5);
  const uint32_t first = gf_threadRandom()();
  uint32_t other = 0;
  std::thread([&other] {
    // The same seed gives the same first number in both threads, which shows that a seed acts on
    // the calling thread alone.
    gf_seedThreadRandom(5);
    other = gf_threadRandom()();
    gf_threadRandom()();  // draws here leave the main thread's sequence alone
  }).join();
  EXPECT_EQ(first, other);
  std::mt19937 reference(5);
  reference();
  EXPECT_EQ(gf_threadRandom()(), reference());
}

}  // namespace
}  // namespace tlx
