// Two steps of the static parking that the run's second tick and periodic jobs call, in
// their plainest form: the search for the coupled callsigns of a live flight and the
// renewal of the parking from parked traffic. Each does nothing (nothing searched, nothing
// renewed).
//
// Threads: the worker thread.
#pragma once

#include "engine/aircraft.h"

namespace tlx {

// The coupled callsigns of the live aircraft around the time of week.
void gf_searchCoupledCallsignsStandIn(const LiveAircraft& live, int64_t timeOfWeekWord);

// The parked traffic applied to the park airport's plan (fullRefresh: all of it). Renews
// nothing; gives the work controls back, as the renewal does when it ends.
void gf_applyParkTrafficStandIn(bool fullRefresh);

}  // namespace tlx
