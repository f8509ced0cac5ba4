// The random choices of the program: one 32-bit Mersenne Twister per thread, made on the
// thread's first draw and seeded from the system's random source. Every random pick draws
// from the calling thread's generator; nothing is shared between threads.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tlx {

// The calling thread's generator.
std::mt19937& gf_threadRandom();

// Tests: reseeds the calling thread's generator so its draws repeat.
void gf_seedThreadRandom(uint32_t seed);

// The value moved up or down by percent of itself: the low bit of one draw picks the sign
// (0 up, 1 down), drawn even when percent is 0 or below, which gives the value unchanged.
double gf_randomizeByPercent(double value, double percent);

// A copy of the list, shuffled when it holds two or more texts.
std::vector<std::string> gf_shuffledCopy(const std::vector<std::string>& texts);

}  // namespace tlx
