// Fuzzing the scenery decoder: the input after its first byte is a BGL file, the first
// byte's lowest bit chooses the simulator (set: MSFS 2024). The outputs take in what the
// scan's would and touch every field of a decoded airport, so that the sanitizers see a
// record built from bytes outside the buffer.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "airports/airport_file.h"
#include "airports/bgl_decoder.h"
#include "fuzz/fuzz_folder.h"

namespace tlx {
namespace {

// Reads every field of the decoded airport (doubles summed as doubles: a NaN heading is a
// value the decoder may hand on, not a fault).
double lf_touch(const AirportFile& airport) {
  double sum = static_cast<double>(airport.code.size() + airport.bglPath.size()) + airport.altitude;
  for (const Stand& stand : airport.stands) {
    sum += static_cast<double>(stand.id.size() + stand.options.size() + stand.conflicts.size());
    sum += stand.radius + stand.heading + stand.latitude + stand.longitude;
  }
  return sum;
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("bgl_files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  volatile double touched = 0;
  tlx::BglOutputs out;
  out.msfs2020 = (input->choice & 1) == 0;
  out.isKnownAirport = [](std::string_view code) { return code.size() == 4; };
  out.linkAirport = [](tlx::AirportFile*, std::string_view) { return false; };
  out.writeGenerated = [&](tlx::AirportFile* airport, int32_t helipads) {
    touched = touched + tlx::lf_touch(*airport) + helipads;
  };
  out.unrecognisedAirport = [&](std::string_view path) {
    touched = touched + static_cast<double>(path.size());
  };
  out.scanMessage = [&](std::string_view text) { touched = touched + static_cast<double>(text.size()); };
  out.logLine = [&](std::string_view text) { touched = touched + static_cast<double>(text.size()); };
  out.logError = [&](std::string_view text) { touched = touched + static_cast<double>(text.size()); };
  try {
    tlx::gf_decodeBglBytes(input->text, "Community/fuzz/scenery/fuzz.bgl", out);
  } catch (const std::exception&) {
    // What the scan's worker catches and logs ("Exception in lf_processBGLfile: {}").
  }
  return 0;
}
