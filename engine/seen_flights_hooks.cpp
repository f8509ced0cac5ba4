// The installed switch and taker of the Traffic Reader's seen-flight recording.
#include "engine/seen_flights_hooks.h"

#include <atomic>

namespace tlx {
namespace {

std::atomic<SeenCollectionSwitch> seenCollectionSwitch{nullptr};
std::atomic<SeenFlightsTaker> seenFlightsTaker{nullptr};

}  // namespace

void gf_setSeenCollectionSwitch(SeenCollectionSwitch collectionSwitch) {
  seenCollectionSwitch.store(collectionSwitch);
}

void gf_collectSeenFlights(bool collect) {
  // Loaded once, so the pointer tested is the one called, even when another thread installs
  // nullptr in between.
  if (const SeenCollectionSwitch collectionSwitch = seenCollectionSwitch.load()) collectionSwitch(collect);
}

void gf_setSeenFlightsTaker(SeenFlightsTaker taker) { seenFlightsTaker.store(taker); }

void gf_takeSeenFlights(SeenFlightLists* seen) {
  // Without a taker *seen stays as the caller passed it, so the caller must hand in lists that are
  // valid when left untouched.
  if (const SeenFlightsTaker taker = seenFlightsTaker.load()) taker(seen);
}

}  // namespace tlx
