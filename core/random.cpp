// Per-thread random generators, the random spread and the shuffled copy.
#include "core/random.h"

#include <algorithm>

namespace tlx {

// A thread's first call seeds the generator with one 32-bit value from the system source; later
// calls return the same object.
std::mt19937& gf_threadRandom() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return generator;
}

void gf_seedThreadRandom(uint32_t seed) { gf_threadRandom().seed(seed); }

double gf_randomizeByPercent(double value, double percent) {
  const bool down = (gf_threadRandom()() & 1U) != 0;
  // For value 200 and percent 10 the change is 20, so the result is 180 or 220, nothing between.
  const double change = percent > 0 ? value * percent / 100.0 : 0.0;
  return down ? value - change : value + change;
}

std::vector<std::string> gf_shuffledCopy(const std::vector<std::string>& texts) {
  std::vector<std::string> copy = texts;
  if (copy.size() >= 2) std::shuffle(copy.begin(), copy.end(), gf_threadRandom());
  return copy;
}

}  // namespace tlx
