// The installed calls of a park airport's visit.
#include "airports/visit_hooks.h"

#include <atomic>

namespace tlx {
namespace {

// Each hook is one atomic function pointer, null until installed. A call loads it once into a
// local, so replacing or clearing it meanwhile cannot make the tested pointer null before use.
std::atomic<AutoRangeCall> autoRangeCall{nullptr};
std::atomic<ParkElevationSink> parkElevationSink{nullptr};

}  // namespace

void gf_setAutoRangeCall(AutoRangeCall call) { autoRangeCall.store(call); }

void gf_callAutoRange() {
  if (const AutoRangeCall call = autoRangeCall.load()) call();
}

void gf_setParkElevationSink(ParkElevationSink sink) { parkElevationSink.store(sink); }

void gf_publishParkElevation(std::optional<double> feet) {
  if (const ParkElevationSink sink = parkElevationSink.load()) sink(feet);
}

}  // namespace tlx
