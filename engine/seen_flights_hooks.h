// What the static parking asks of the Traffic Reader: to record the callsigns and hexids of
// the live lines it accepts while a plan is being prepared (so that flights seen live are
// not parked as statics), and to stop and forget them.
//
// Call order: the run control installs the switch before the first run; until then, and
// after nullptr, nothing is recorded.
// Threads: installed on any thread (atomic); switched on the worker thread.
#pragma once

namespace tlx {

// collect true: start recording; false: stop recording and empty what was recorded.
using SeenCollectionSwitch = void (*)(bool collect);
void gf_setSeenCollectionSwitch(SeenCollectionSwitch collectionSwitch);
void gf_collectSeenFlights(bool collect);

}  // namespace tlx
