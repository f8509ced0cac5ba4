// The parking quotas of live and static aircraft.
#include "engine/park_limit.h"

#include <algorithm>
#include <unordered_set>

#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/motion_rules.h"
#include "engine/parked_counts.h"
#include "engine/removal.h"
#include "engine/traffic_rules.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Makes room among the parked aircraft when a limit is passed, either for one aircraft about to
// park or for a whole surplus. Both ways rank the live aircraft through the same sorted list of
// parked seconds, while statics are ranked by half-hour slots since their parked time of week. The
// aircraft chosen are handed to removeAircraftFromSim one at a time.
constexpr int64_t k100nsPerSecond = 10'000'000;

bool lf_parkedLive(const LiveAircraft& live) {
  return live.state == SimState::ACTIVE && live.phase == MovementPhase::PARKED;
}

// A static on its way out still counts towards the limit until its state changes.
bool lf_countedStatic(const SimAircraft& parked) {
  return parked.state == SimState::ACTIVE || parked.state == SimState::REMOVINGFROMSIM;
}

}  // namespace

void gf_sortLiveParkedByDuration(std::vector<ParkedDuration>* list) {
  list->clear();
  const int64_t now = gf_parkedClockNow();
  for (const LiveAircraft& live : liveAircraftList) {
    if (lf_parkedLive(live))
      list->push_back({static_cast<uint64_t>(live.hexid), (now - live.parkedSince) / k100nsPerSecond});
  }
  // Equal seconds keep the order of the aircraft list.
  std::stable_sort(list->begin(), list->end(),
                   [](const ParkedDuration& a, const ParkedDuration& b) { return a.seconds > b.seconds; });
}

void removeLiveParkedOverQuota(int64_t n) {
  std::vector<ParkedDuration> durations;
  gf_sortLiveParkedByDuration(&durations);
  std::unordered_set<uint64_t> longest;
  // Clamped both ways: n of -2 gives 0, and n of 9 with 4 parked gives 4, so the loop stays inside
  // the list.
  const auto count = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(n, 0)), durations.size());
  for (size_t i = 0; i < count; ++i) longest.insert(durations[i].hexid);
  for (LiveAircraft& live : liveAircraftList) {
    if (!longest.contains(static_cast<uint64_t>(live.hexid))) continue;
    gf_logLine("live parked {} at {} removed", gf_aircraftText(live), gf_standLabel(live.standNumber));
    removeAircraftFromSim(&live);
  }
}

void enforceMaxPark(int32_t extra) {
  if (RT_PARKTRAFFIC_ONLY.current) return;
  const auto live = std::count_if(liveAircraftList.begin(), liveAircraftList.end(), lf_parkedLive);
  const int32_t maxPark = displayState.maxParkCount.get();
  // A maximum of 0 or less switches the limit off.
  if (maxPark <= 0) return;
  // With a maximum of 20, 20 parked live and extra 1, 21 > 20 lets the longest-parked one go; with
  // extra 0 nothing happens here.
  if (!INITIAL_LOAD_ONLY.current && extra + live > maxPark) {
    std::vector<ParkedDuration> durations;
    gf_sortLiveParkedByDuration(&durations);
    if (!durations.empty()) {
      for (LiveAircraft& aircraft : liveAircraftList) {
        if (aircraft.state != SimState::ACTIVE ||
            static_cast<uint64_t>(aircraft.hexid) != durations.front().hexid)
          continue;
        gf_logLine("{:8}: {} live max park exceeded, removed", gf_standLabel(aircraft.standNumber),
                   aircraft.callsign);
        removeAircraftFromSim(&aircraft);
        break;
      }
    }
  }
  const auto statics = std::count_if(staticAircraftList.begin(), staticAircraftList.end(), lf_countedStatic);
  if (statics + extra + live <= maxPark || staticAircraftList.empty()) return;
  // The oldest by slots since now, so that a Sunday static ranks older than a Monday one.
  const int64_t now = runState.timeOfWeekWord;
  SimAircraft* oldest = nullptr;
  for (SimAircraft& parked : staticAircraftList) {
    if (oldest == nullptr ||
        gf_slotsSince(parked.parkedWeekTime, now) > gf_slotsSince(oldest->parkedWeekTime, now))
      oldest = &parked;
  }
  // The oldest is picked from all states; if it is not ACTIVE, no younger static is taken in its
  // place.
  if (oldest == nullptr || oldest->state != SimState::ACTIVE) return;
  gf_logLine("{:8}: {} static max park exceeded, removed", gf_standLabel(oldest->standNumber),
             oldest->callsign);
  removeAircraftFromSim(oldest);
}

}  // namespace tlx
