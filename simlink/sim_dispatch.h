// The routing of every message the simulator sends: the open check, the system events, the
// objects added and removed, the frames, the data replies and the exceptions.
//
// Call order: the SimClient thread passes dispatchProc to gf_simDispatch on its open
// connection (simConnectHandle), after the identifiers were registered on it.
// Threads: SimClient thread only, inside the dispatch call. A handler takes simConnectLock
// for one short step and releases it before it posts a message to the engine.
// Throws: UserErrorException 71 or 77 from onOpen (wrong or unknown simulator) and 95 from
// onException (version mismatch); each ends the SimClient thread.
#pragma once

#include <atomic>
#include <string>

#include "platform/simconnect/sim_types.h"

namespace tlx {

void dispatchProc(const SimReceived& message);

// The simulator's name and version: sets simConnected; checks the name against SIM_CHOICE.
void onOpen(const SimReceived& message);
void onException(const SimReceived& message);
void onObjectAddRemove(const SimReceived& message);

// The error text of a simulator that is not the one chosen.
std::string formatWrongSimMessage();

// Set by the quit message; the SimClient thread then ends the link.
extern std::atomic<bool> simQuitReceived;

// Run reset, once the SimClient thread has ended: no quit received.
void gf_resetQuitReceived();

}  // namespace tlx
