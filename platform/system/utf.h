// Strict conversions between the program's UTF-8 text and the UTF-16 text of window
// texts and wide paths. Invalid input is refused with a runtime error, never replaced.
// Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tlx {

// Raises std::runtime_error "wide_to_utf8: invalid UTF-16" on an unpaired surrogate.
std::string wide_to_utf8(std::u16string_view text);

// Raises std::runtime_error "utf8_to_wide: invalid UTF-8" on any invalid sequence
// (truncated, overlong, surrogate code point, above U+10FFFF).
std::u16string utf8_to_wide(std::string_view text);

// True when the bytes are well-formed UTF-8 by the rules above.
bool gf_isValidUtf8(std::string_view text);

// A path as UTF-8 for messages and log lines. Paths are byte strings on this platform and
// are taken as UTF-8 as they stand.
std::string gf_pathToUtf8(const std::filesystem::path& path);

}  // namespace tlx
