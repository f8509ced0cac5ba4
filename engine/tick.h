// The engine tick: every 10 ms the main loop calls lf_handleAddingStack, which serves the
// window's requests, handles the simulator's messages, moves every live aircraft and hands
// their poses over, paces removals (one per 100 ms) and creations (one per 500 ms, live
// before static), takes at most two mailbox records, turns one AddingStack entry into a
// creation order, asks for the AI objects in range every 20 ticks and copies the user's
// position every 100 ticks.
//
// Call order: gf_reserveEngineContainers and gf_installEngineDispatch before the first run;
// then lf_handleAddingStack once per 10 ms while the main loop runs.
// Threads: worker thread only. The request flags are set by the GUI thread. The tick never
// holds the traffic mailbox mutex while it calls the simulator link.
#pragma once

#include <atomic>
#include <cstdint>

#include "simlink/sim_user.h"

namespace tlx {

// The window's requests, served at the start of the next tick.
extern std::atomic<bool> maxLiveRequest;
extern std::atomic<bool> timeShiftResetRequest;

// The object chosen in the window's callsign list; 0 = none.
extern int32_t selectedObjectId;

// The engine's copy of the user's position, refreshed every 100 ticks.
extern UserPositionData userPositionCopy;

inline constexpr size_t mailboxRecordsPerTick = 2;

// Run reset: no object chosen and no copy of the user's position.
void gf_resetTickState();

// Tests only (the run reset keeps them, as between runs so far): no window request waiting,
// and the tick's motion context with its request storage new.
void gf_resetTickRequests();

// Moves every live aircraft, erases the dropped and unqueued ones keeping the others' order,
// and hands this tick's poses to the link.
void updateAllLive();

// Every 10 ticks one removal, every 50 ticks one creation: live first, else one static and
// one more static placed from the plan.
void paceSimObjects();

// One engine tick.
void lf_handleAddingStack();

}  // namespace tlx
