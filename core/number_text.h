// Number texts for messages and the log: plural endings, percentages, short numbers and
// simulator object ids. No state besides the chosen simulator; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tlx {

// "" for 1 (and, for signed counts, any negative count), else "s": "{} airport{}".
std::string_view gf_pluralSuffix(int32_t count);
std::string_view gf_pluralSuffix(int64_t count);
std::string_view gf_pluralSuffix(size_t count);

// part × 100 / whole rounded half away from zero; 0 when whole is 0 or negative.
// Raises gsl::narrowing_error when the result does not fit a signed 32-bit value.
int32_t gf_percentage(int64_t part, int64_t whole);

// "{:.0f}" of a whole number ("24"), "{:.1f}" otherwise ("0.5").
std::string gf_formatNumberShort(float value);

// A simulator object id: decimal while MSFS 2020 is chosen, else lower-case hexadecimal
// without prefix (255 gives "ff").
std::string gf_objectIdText(uint32_t objectId);

}  // namespace tlx
