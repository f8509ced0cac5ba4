// HalfHourSet: the half-hour slots of a day, as the airport stand files store them.
//
// Text forms: one slot "17", or one run "14:19" (first and last slot); reading also takes
// a comma list "1,5,9". Bad input is logged as an error line, never raised.
// Plain values and pure functions: any thread.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace tlx {

inline constexpr int kHalfHourSlots = 48;

// Bit s stands for slot s, the UTC time of day from s × 30 to (s + 1) × 30 minutes.
using HalfHourSet = std::bitset<kHalfHourSlots>;

// Range form "a:b" (blanks allowed around the numbers): slots a to b, or the empty set
// with an error line for any bad field, a descending range or a second colon.
// List form "a,b,...": every slot that parses; each bad field is logged and skipped.
HalfHourSet gf_hours2bitset(std::string_view text);

// "a" or "a:b" for a set that is one contiguous run; nothing for the empty set or gaps.
std::optional<std::string> gf_bitsetToHours(const HalfHourSet& set);

}  // namespace tlx
