// The SimClient thread: the one place that opens, pumps and closes the connection to the
// simulator, one thread per run, and its process-wide holder.
//
// Call order: the main run starts the thread (gf_startSimClientThread, which first stops and
// joins the previous run's thread, so two never run at once); the thread opens SimConnect
// (a new attempt every 100 ms), registers the identifiers, publishes simConnectHandle and
// dispatches every 1 ms; the closing down raises its stop (gf_requestSimClientStop); the run
// reset (gf_resetSimClient) joins it and puts the link back to its first state.
// The run's stop flag alone does not end the dispatch, so removals are still served while a
// run closes. A quit of the simulator or a failed dispatch ends the link and the run
// (SIM WAS CLOSED). The user errors 71, 73, 77 and 95 end the link with the error line and
// no stop request, so the run waits for the user. When the link ends, the connection is
// closed under simConnectLock, the handle made null and "simulator running" cleared.
// Threads: the holder functions may be called from any thread except the SimClient thread
// (they take the holder's own mutex). JOIN THE THREAD BEFORE THE PROCESS ENDS: the holder's
// own destructor runs when the log may be gone.
#pragma once

#include <stop_token>

namespace tlx {

// The thread body; returns when stopped or when the link ended.
void gf_simClientThread(std::stop_token stop);

// Stops and joins the held thread, then starts and holds a new one. Raises std::system_error
// when the thread cannot be started.
void gf_startSimClientThread();

// Raises the held thread's stop request without waiting for it.
void gf_requestSimClientStop();

// Raises the held thread's stop request and waits until it has ended.
void gf_joinSimClientThread();

// Run reset: joins the held thread, then empties the link's state: handle null, user object
// id 2, announced objects, outgoing lists and pending creations empty, the user's position,
// stand and aircraft data back to their first state, simulator running and SimConnect error
// cleared, simulator text empty, awaiting SimConnect set.
void gf_resetSimClient();

}  // namespace tlx
