// The limits on parked aircraft at the park airport: when an aircraft parks or is born on a
// stand and more would be parked than wanted, the longest-parked live aircraft and the
// oldest static make way; the renewal removes live parked aircraft over its quota.
//
// Call order: live parking (extra 0) and the birth on a stand (extra 1) call enforceMaxPark;
// the renewal calls removeLiveParkedOverQuota.
// Threads: THE WORKER THREAD (the aircraft lists).
#pragma once

#include <cstdint>
#include <vector>

namespace tlx {

struct ParkedDuration {
  uint64_t hexid = 0;
  int64_t seconds = 0;
};

// The ACTIVE live aircraft in phase PARKED with their seconds parked on the system clock
// (gf_parkedClockNow, which tests can set), longest first.
void gf_sortLiveParkedByDuration(std::vector<ParkedDuration>* list);

// The n longest-parked live aircraft leave, each logged.
void removeLiveParkedOverQuota(int64_t n);

// extra: 1 when an aircraft is about to park and is not counted yet, else 0. Above the
// wanted statics, the longest-parked live aircraft and the oldest ACTIVE static leave (one
// call may remove one of each).
void enforceMaxPark(int32_t extra);

}  // namespace tlx
