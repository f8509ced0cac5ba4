// The recording double of the decoder's outputs.
#include "tests/airports/bgl_recorder.h"

#include <algorithm>
#include <stdexcept>

namespace tlx::test {

// Collects what the decoder reports into the recorder's vectors, so a test can run decode() and
// then compare lists. The callbacks capture this, and cancelled is passed by address, so the
// recorder must outlive the returned outputs and stay in place. msfs2020 is read when outputs() is
// called, so set it beforehand.
BglOutputs BglRecorder::outputs() {
  BglOutputs out;
  out.isKnownAirport = [this](std::string_view code) { return known.contains(code); };
  out.linkAirport = [this](AirportFile* airport, std::string_view bglPath) {
    airport->bglPath = std::string(bglPath);
    linked.push_back(airport->code);
    return linkAll;
  };
  out.writeGenerated = [this](AirportFile* airport, int32_t helipads) {
    // Stores a copy, so later changes to the airport don't alter the record.
    generated.push_back(*airport);
    helipadCounts.push_back(helipads);
  };
  out.unrecognisedAirport = [this](std::string_view path) { unrecognised.emplace_back(path); };
  out.scanMessage = [this](std::string_view text) { messages.emplace_back(text); };
  out.logLine = [this](std::string_view text) { logLines.emplace_back(text); };
  out.logError = [this](std::string_view text) { logErrors.emplace_back(text); };
  out.msfs2020 = msfs2020;
  out.cancelled = &cancelled;
  return out;
}

std::string BglRecorder::decode(std::string_view bytes) {
  try {
    gf_decodeBglBytes(bytes, "C:/x/Community/pkg/scenery/x.bgl", outputs());
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return {};
}

bool BglRecorder::hasMessage(std::string_view text) const {
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}

}  // namespace tlx::test
