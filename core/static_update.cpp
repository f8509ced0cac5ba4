// The scheduling of a static-parking update.
#include "core/static_update.h"

#include <fmt/format.h>

#include "core/number_text.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/status_line.h"
#include "core/version.h"

namespace tlx {

// Announces a static-parking update and raises the flag that requests it, after disabling the work
// controls.
std::atomic<bool> staticUpdateRequest{false};

bool lf_scheduleStaticParkingUpdate() {
  gf_disableControlsDuringWork();
  // Gives 1 to 15, never 0: a counter of 37 leaves 8 seconds, while 30 gives a full 15.
  const int32_t seconds = 15 - runState.secondCounter.load() % 15;
  gf_setStatusText(fmt::format("{} will update static parking in {} second{} ...", programName, seconds,
                               gf_pluralSuffix(seconds)),
                   false);
  staticUpdateRequest = true;
  return true;
}

}  // namespace tlx
