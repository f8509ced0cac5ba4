// The SimConnect lock and the connection's handle. They belong to the simulator link's own
// sources and its tests: other folders reach the simulator only through the link's
// functions (sim_queues.h, sim_requests.h, sim_user.h), each of which takes the lock itself.
//
// Call order: the SimClient thread (sim_client.h) publishes the handle once its connection is
// open and registered, and makes it null again when it closes the connection.
// Threads: EVERY SIMCONNECT CALL MADE OUTSIDE THE SIMCLIENT THREAD HOLDS simConnectLock, and
// so does every read of simConnectHandle there; only the SimClient thread writes the handle
// (under the lock) and it reads it freely. The lock is plain, not recursive: hold it for one
// short append or one layer call. Lock order: the sim-message mutex before simConnectLock,
// and simConnectLock before the status-line and log mutexes; never the other way round.
#pragma once

#include <mutex>

#include "platform/simconnect/sim_types.h"

namespace tlx {

extern std::mutex simConnectLock;

// The open connection, or the null handle while there is none.
extern SimHandle simConnectHandle;  // under simConnectLock

}  // namespace tlx
