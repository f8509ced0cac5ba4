// The history passes of the plan: the stand history searched half hour by half hour back
// from now until enough stands are taken.
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "core/settings_table.h"
#include "engine/stand_search.h"
#include "engine/static_planner.h"

namespace tlx {
namespace {

// The two flags pick one of four log labels; collectWeekPositions puts the label in its summary
// line.
std::string_view lf_passLabel(bool real, bool sameDay) {
  if (real) return sameDay ? "real" : "week/real";
  return sameDay ? "soft" : "week/soft";
}

// Counts every taken stand in the list, whoever took it, so callers can measure what a search
// added by comparing the count before and after.
int64_t lf_takenStands() {
  const auto& stands = gf_standList();
  return std::count_if(stands.begin(), stands.end(), [](const Stand& stand) { return stand.taken; });
}

// extra stands for aircraft counted beside the plan. With wanted 40 and extra 10, a plan of 30 is
// full and one of 29 is not.
bool lf_belowWanted(int64_t wanted, int64_t extra) {
  return static_cast<int64_t>(plannedPositions.size()) + extra < wanted;
}

}  // namespace

// Runs up to four passes in a fixed order of preference: real then soft, and within each the same
// day before the other days. The first always runs; a later one runs only if its setting allows it
// and the plan is still short.
void fillPositions(TimeOfWeek time, int64_t wanted, int64_t extra) {
  // The reset makes the look-back of a renewal start from this fill: matchPlanToParked judges
  // statics by the larger of these two offsets.
  lastRealOffset = 0;
  lastSoftOffset = -1;
  const bool week = WEEK.current;
  const bool soft = PARK_SOFT.current;
  fillFromWeekFiles(time, wanted, extra, true, true);
  if (week && lf_belowWanted(wanted, extra)) fillFromWeekFiles(time, wanted, extra, true, false);
  if (soft && lf_belowWanted(wanted, extra)) fillFromWeekFiles(time, wanted, extra, false, true);
  if (week && soft && lf_belowWanted(wanted, extra)) fillFromWeekFiles(time, wanted, extra, false, false);
}

void fillFromWeekFiles(TimeOfWeek time, int64_t wanted, int64_t extra, bool real, bool sameDay) {
  std::vector<PlannedPosition> last;
  // False means every offset was searched without reaching wanted; all finds are then already in
  // the plan and nothing is left to trim.
  if (!collectWeekPositions(time, real, sameDay, wanted, &last)) return;
  const auto planned = static_cast<int64_t>(plannedPositions.size());
  // The last offset gave more than are needed: those that stay are drawn at random.
  if (planned + static_cast<int64_t>(last.size()) + extra > wanted)
    std::shuffle(last.begin(), last.end(), gf_threadRandom());
  plannedPositions.insert(plannedPositions.end(), std::make_move_iterator(last.begin()),
                          std::make_move_iterator(last.end()));
  const int64_t surplus = static_cast<int64_t>(plannedPositions.size()) + extra - wanted;
  // The cut is at the end of the plan, where the shuffled finds are. With 30 planned, 8 in last,
  // extra 5 and wanted 40, the surplus is 3 and 35 stay. A surplus larger than the plan leaves it
  // empty.
  if (surplus > 0) {
    const int64_t keep = std::max<int64_t>(static_cast<int64_t>(plannedPositions.size()) - surplus, 0);
    plannedPositions.resize(static_cast<size_t>(keep));
  }
}

bool collectWeekPositions(TimeOfWeek time, bool real, bool sameDay, int64_t wanted,
                          std::vector<PlannedPosition>* list) {
  if (wanted == 0) return true;
  const int64_t before = lf_takenStands();
  const int32_t maxFit = MAX_FIT.current;
  bool enough = false;
  int32_t offset = 0;
  for (; offset <= maxFit; ++offset) {
    lf_searchStands(time, real, sameDay, offset, list);
    // The target is measured in taken stands, not list entries. On success the finds of this
    // offset stay in list for the caller to thin out; those of earlier offsets are already in the
    // plan.
    if (lf_takenStands() >= wanted) {
      enough = true;
      break;
    }
    plannedPositions.insert(plannedPositions.end(), std::make_move_iterator(list->begin()),
                            std::make_move_iterator(list->end()));
    list->clear();
  }
  // Past MAX_FIT the last offset searched is MAX_FIT itself.
  const int32_t last = std::min(offset, maxFit);
  if (real) {
    lastRealOffset = last;
    lastSoftOffset = -1;
  } else {
    lastSoftOffset = last;
  }
  const int64_t found = lf_takenStands() - before;
  if (found > 0) {
    gf_logLine("{} {} position{} found, Max fit={:.1F} hours{}{}", found, lf_passLabel(real, sameDay),
               gf_pluralSuffix(found), MAX_FIT_FL.current.load(), fmt::format(", day {}", time.day),
               fmt::format(", hh:{} or {:.1F} hrs, fit: {:.1F} hour", time.slot, gf_codeToHours(time.slot),
                           gf_codeToHours(last)));
    displayState.softMarker.set(!real);
    displayState.weekMarker.set(!sameDay);
  }
  return enough;
}

}  // namespace tlx
