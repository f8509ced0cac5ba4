// What the static parking asks of the Traffic Reader: to record the callsigns and hexids of
// the live lines it accepts while a plan is being prepared (so that flights seen live are
// not parked as statics), to stop and forget them, and to stop and hand them over.
//
// Call order: the run control installs the switch and the taker before the first run; until
// then, and after nullptr, nothing is recorded and nothing handed over.
// Threads: installed on any thread (atomic); switched and taken on the worker thread. The
// taker swaps the reader's sets out under the reader's lock, never copying them while the
// reader inserts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

namespace tlx {

// collect true: start recording; false: stop recording and empty what was recorded.
using SeenCollectionSwitch = void (*)(bool collect);
void gf_setSeenCollectionSwitch(SeenCollectionSwitch collectionSwitch);
void gf_collectSeenFlights(bool collect);

struct SeenFlightLists {
  std::unordered_set<std::string> callsigns;
  std::unordered_set<int32_t> hexids;
};

// Stops recording and moves what was recorded into *seen, leaving the reader's sets empty.
using SeenFlightsTaker = void (*)(SeenFlightLists* seen);
void gf_setSeenFlightsTaker(SeenFlightsTaker taker);
void gf_takeSeenFlights(SeenFlightLists* seen);

}  // namespace tlx
