// The livery count of the main window and the repaint of its counts area.
#include "liveries/livery_count.h"

#include "core/display_state.h"

namespace tlx {

std::atomic<int64_t> liveryCountShown{0};

void gf_repaintLiveryCounts() { gf_mainWindow().invalidate(statusBlockRect, true); }

void gf_showLiveryCount(int64_t count) {
  liveryCountShown.store(count);
  gf_repaintLiveryCounts();
}

void gf_resetLiveryCountShown() { liveryCountShown.store(0); }

}  // namespace tlx
