// The engine's rules that take aircraft out so that the picture stays plausible: the live
// limit (the farthest go first), aircraft in the user's way, statics a live aircraft would
// hit or that duplicate one, and live aircraft parked too long; with the live-parked counts
// that the window and the planner read.
//
// Call order: the birth asks gf_countLiveTowardLimit and gf_removeFarthest; the engine tick
// calls trimLiveToLimit on the live-limit request and clearForTimeShift on the time-shift
// request; the second tick calls
// gf_removeInUsersWay, gf_removeLiveCollidingWithStatic and gf_removeStaticDuplicates; the
// main loop gf_removeStaticTwinsOfLive; the planner gf_listLiveParked (the window counts
// come from engine/parked_counts.h).
// Threads: worker thread only (the aircraft lists belong to it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "engine/aircraft.h"
#include "simlink/sim_user.h"

namespace tlx {

// "sid==0?" for stand number 0, "sid==?" when the stand list has no such stand, else its id.
std::string gf_standLabel(int32_t standNumber);

// Live aircraft that hold a place under the live limit: ACTIVE, and ADDING2SIM that are to
// stay (waiting to spawn, queued, or already handed to the simulator link).
int32_t gf_countLiveTowardLimit();

// Whether gf_countLiveTowardLimit() < maxLive, without a walk per birth inside the update loop.
// There the count is walked once and kept as an upper bound: the births (gf_noteBornTowardLimit)
// are the loop's only step that adds to it; a removal, drop or respawn only lowers it. At the
// bound the list is walked again. Outside the loop (gf_openLimitBound .. gf_closeLimitBound)
// it always walks.
void gf_openLimitBound();
void gf_closeLimitBound();
void gf_noteBornTowardLimit();
bool gf_liveBelowLimit(int32_t maxLive);

// Removes the ACTIVE live aircraft farthest from the user beyond distanceNm (a later one
// replaces an earlier only when 0.1 nm farther still); true when there is none.
bool gf_removeFarthest(double distanceNm, const UserPositionData& user);

// While more ACTIVE live aircraft than the limit are in the simulator, the farthest go.
void trimLiveToLimit(int32_t maxLive, const UserPositionData& user);

// After a time shift the reports before and after belong to different moments: every live
// aircraft in the simulator or on its way there goes (BUFFER aircraft stay, their new reports
// carry the new time), every static goes, and the static parking is renewed.
void clearForTimeShift();

// The first ACTIVE live aircraft on the ground up to 1 nm straight ahead of a user below
// 500 ft (within 50 ft of the user's heading line), or within 4 nm and 1000 ft of the user's
// altitude with the user within 700 ft of its heading line, is removed.
void gf_removeInUsersWay(const UserPositionData& user);

// Removes the first ACTIVE static of another callsign whose stand lies within 1.1 × both
// half spans of the live pose; nothing on a landing roll or take-off run.
void gf_removeLiveCollidingWithStatic(LiveAircraft* live);

// Removes the first ACTIVE static with the hexid, registration or a callsign of the live
// aircraft; at most one.
void gf_removeStaticDuplicates(const LiveAircraft& live, bool onGround);

// For the live aircraft on the ground: the first ACTIVE static named like it with "*"
// appended, or of its registration, is removed; at most one.
void gf_removeStaticTwinsOfLive();

struct LiveParkedEntry {
  std::string callsign;
  int64_t reserved = 0;
  int32_t standNumber = 0;
  int32_t minutesParked = 0;
};

// The ACTIVE live aircraft parked, by minutes parked ascending (0 for one whose place was
// checked). Unless INITIAL_LOAD_ONLY is set, one parked over 90 minutes (a Heavy over 180)
// is removed instead. now: system clock in 100-ns units.
std::vector<LiveParkedEntry> gf_listLiveParked(int64_t now);

}  // namespace tlx
