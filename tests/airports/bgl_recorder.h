// A recording double for the BGL decoder's outputs, over a fixed set of known airports.
#pragma once

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "airports/bgl_decoder.h"

namespace tlx::test {

struct BglRecorder {
  std::set<std::string, std::less<>> known{"EHAM", "EDDF", "LOWW", "KMCI", "A1AA"};
  bool linkAll = false;  // every airport is linked to an archive
  bool msfs2020 = true;
  std::atomic<bool> cancelled{false};

  std::vector<AirportFile> generated;
  std::vector<int32_t> helipadCounts;
  std::vector<std::string> linked;  // codes asked to link
  std::vector<std::string> unrecognised;
  std::vector<std::string> messages;
  std::vector<std::string> logLines;
  std::vector<std::string> logErrors;

  BglOutputs outputs();
  // Decodes the bytes; the text of the out-of-range error it raised, else empty.
  std::string decode(std::string_view bytes);
  bool hasMessage(std::string_view text) const;
};

}  // namespace tlx::test
