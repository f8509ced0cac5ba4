// The birth of a live aircraft: the gates a BUFFER aircraft passes before it is created
// (its lead, ghosts, the live limit, the blocked callsign, a livery), its livery, phase and
// first pose, and the ghosts: one flight reported as X and as X with "_" appended, of which
// only X flies.
//
// Call order: the update loop runs processNewSamples (through the motion context's birth
// step) on every tick for every BUFFER aircraft; it ends in spawnLiveAc, which pushes the
// hexid onto the AddingStack. gf_resetBirths at the reset of a run. The update loop opens with
// gf_openBirthLoop and closes with gf_closeBirthLoop: in between the births share one count
// toward the live limit and one index of the ghosts instead of walking the list each.
// Threads: the worker thread (the Traffic Reader thread for the buffered start, while no
// tick runs: the identity check of a report may call removeGhost).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

// The livery chosen for a hexid, so that it comes back with the same one in the same run.
extern std::unordered_map<int32_t, std::string_view> liveryMemory;
// Suffixed callsigns whose aircraft were removed as ghosts; never created again in the run.
extern std::vector<std::string> ghostCallsigns;

// More creations than this waiting in liveSpawnQueue make a new aircraft skip its oldest report.
inline constexpr size_t kMaxWaitingCreations = 10;

// Run reset: both of the above and the created objects waiting for their configuration
// emptied.
void gf_resetBirths();

// Not empty and ending in '_'.
bool gf_isSuffixedCallsign(std::string_view callsign);

// The birth gates of a BUFFER aircraft in their order; the last one is spawnLiveAc. A gate
// that fails drops the aircraft (erased by the update loop without any simulator call).
void processNewSamples(LiveAircraft* aircraft, MotionContext* context);

// Livery (none: dropped, and its flight not tried again), phase (FLYING, PARKED at the stand
// it stands on, or TAXI), first pose, ADDING2SIM onto the AddingStack.
void spawnLiveAc(LiveAircraft* aircraft, MotionContext* context);

// The remembered livery of the hexid; empty when none, or when the simulator has refused it
// since (then forgotten).
std::string_view lf_respawnLiveryOf(int32_t hexid);

// The live aircraft flying as the callsign with "_" appended leaves, and that callsign is
// kept out for the rest of the run.
void removeGhost(std::string_view callsign);

// The first live aircraft in the list flying as the callsign with "_" appended and not being
// removed; null when there is none.
LiveAircraft* gf_findGhost(std::string_view callsign);

// Inside them the live list neither grows nor reorders, and no callsign changes but through
// the births.
void gf_openBirthLoop();
void gf_closeBirthLoop();

// A live aircraft that is not being removed carries the suffixed callsign's base callsign.
bool unsuffixedCallsignIsLive(std::string_view suffixedCallsign);

}  // namespace tlx
