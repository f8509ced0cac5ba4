// The installed switch of the Traffic Reader's seen-flight recording.
#include "engine/seen_flights_hooks.h"

#include <atomic>

namespace tlx {
namespace {

std::atomic<SeenCollectionSwitch> seenCollectionSwitch{nullptr};

}  // namespace

void gf_setSeenCollectionSwitch(SeenCollectionSwitch collectionSwitch) {
  seenCollectionSwitch.store(collectionSwitch);
}

void gf_collectSeenFlights(bool collect) {
  if (const SeenCollectionSwitch collectionSwitch = seenCollectionSwitch.load()) collectionSwitch(collect);
}

}  // namespace tlx
