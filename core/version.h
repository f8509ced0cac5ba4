// Version triples: the program's own version, data-file versions, versions in settings
// and file headers. Plain values; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tlx {

inline constexpr std::string_view programName = "ORVA";

struct VersionData {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;

  VersionData() = default;
  VersionData(int32_t majorPart, int32_t minorPart, int32_t patchPart)
      : major(majorPart), minor(minorPart), patch(patchPart) {}

  // Parses "N.N.N" (any one character between the numbers, the whole text), else a JSON
  // object with "major", "minor", "patch" (missing members are 0). Never throws: a text
  // that cannot be read gives what was read so far and the log line
  // "VersionData exception: {}". An empty text gives 0.0.0 silently.
  explicit VersionData(std::string_view text);

  std::string toString() const;  // "{}.{}.{}"

  // Strictly greater, major first, then minor, then patch.
  bool newerThan(const VersionData& other) const;

  bool operator==(const VersionData&) const = default;
};

// The three digit groups of a text made of digits, any one character but a line end, digits,
// any one character but a line end, digits (the whole text), split as a backtracking match
// splits it: the first group as long as possible, then the second. Empty for any other text.
// Linear in the length, so an outside text of any length is safe to read.
std::optional<std::array<std::string_view, 3>> gf_versionDigitGroups(std::string_view text);

// The program's own version, 11.10.3.
extern const VersionData programVersion;

}  // namespace tlx
