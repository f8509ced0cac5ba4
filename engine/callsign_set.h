// A set of callsigns hashed with 64-bit FNV-1a, as the static planner keeps the flights seen
// live. Plain values; any thread on its own set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tlx {

// 64-bit FNV-1a of the text (offset basis 0xcbf29ce484222325, prime 0x100000001b3).
constexpr uint64_t gf_fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

struct Fnv1aHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return static_cast<size_t>(gf_fnv1a(text)); }
};

// Membership compares the texts themselves; the hash only finds the bucket.
using CallsignSet = std::unordered_set<std::string, Fnv1aHash, std::equal_to<>>;

// The text, or the text followed by "_", is in the set.
bool callsignSetContains(const CallsignSet& set, std::string_view text);

}  // namespace tlx
