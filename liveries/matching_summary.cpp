// Refused liveries and the livery-matching summary.
#include "liveries/matching_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "core/log.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "core/string_utils.h"
#include "core/user_error.h"
#include "liveries/livery_indexes.h"

namespace tlx {

namespace {

// Records the liveries the simulator refuses and logs the summary of match counts and refusals.
// One refusal goes into three containers of liveryIndexes: a list whose length is held against the
// limit, a set of titles, and the type and airline entries that the summary prints. The match
// counts are only read here, from stepCounts.
constexpr std::string_view simulatorName = "MSFS";
constexpr std::string_view summaryTitle = "live traffic livery matching summary";
constexpr int64_t summaryWidth = 100;

}  // namespace

void gf_onLiveryNotCreated(const AircraftData& aircraft) {
  // Comes first, so a refusal reported while the run closes is neither recorded nor able to raise
  // error 81.
  if (gf_isClosing()) return;
  gf_setStatusText(
      fmt::format("{} '{}' could not be created by your Sim!", aircraft.callsign, aircraft.liveryTitle),
      true);
  liveryIndexes.notCreatedTitles.emplace_back(aircraft.liveryTitle);
  liveryIndexes.notCreatedTitleSet.emplace(aircraft.liveryTitle);
  liveryIndexes.notCreatedTypes.insert(aircraft.type + ' ' + aircraft.airline);
  // The list keeps repeats, so a title refused twice counts twice. With 19 entries the method
  // returns here; the 20th goes on to the error.
  if (liveryIndexes.notCreatedTitles.size() < maxRefusedLiveries) return;
  const std::string message =
      fmt::format("There are too many liveries that could not be created by {}!", simulatorName);
  gf_logLine("\n{}Error 81, {}\n", "===> ", message);
  throw UserErrorException(81, fmt::format("{}, see Log.txt", message));
}

void gf_logLiveryMatchingSummary() {
  const auto& counts = liveryIndexes.stepCounts;
  if (std::all_of(counts.begin(), counts.end(), [](int32_t count) { return count == 0; })) return;
  // The first argument is what the title leaves of the line: 100 - 36 = 64 characters.
  gf_logLine(
      gf_centreText(summaryWidth - static_cast<int64_t>(summaryTitle.size()), 0, true, summaryTitle, false));
  gf_logLine("Matches at step: ");
  for (size_t step = 0; step < counts.size(); ++step) gf_logLine("  {}: {}", step, counts[step]);
  if (!liveryIndexes.notCreatedTypes.empty()) {
    gf_logLine("\nCould not be created by {}:", simulatorName);
    for (const std::string& entry : liveryIndexes.notCreatedTypes) gf_logLine("  {}", entry);
  }
  gf_logLine(std::string(static_cast<size_t>(summaryWidth), '*') + '\n');
}

}  // namespace tlx
