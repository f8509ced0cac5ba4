// The shared state of the simulator link: the SimConnect lock, the connection's handle, the
// user's object id, the objects announced and not yet recognised, and what the main window
// shows of the link.
//
// Call order: the SimClient thread (sim_client.h) publishes the handle once its connection is
// open and registered, and makes it null again when it closes the connection; the run reset
// (gf_resetSimClient, sim_client.h) puts everything back to its first state.
// Threads: EVERY SIMCONNECT CALL MADE OUTSIDE THE SIMCLIENT THREAD HOLDS simConnectLock, and
// so does every read of simConnectHandle there; only the SimClient thread writes the handle
// (under the lock) and it reads it freely. The lock is plain, not recursive: hold it for one
// short append or one layer call. Lock order: the sim-message mutex before simConnectLock,
// and simConnectLock before the status-line and log mutexes; never the other way round.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/window.h"
#include "platform/simconnect/sim_api.h"

namespace tlx {

extern std::mutex simConnectLock;

// The open connection, or the null handle while there is none.
extern SimHandle simConnectHandle;  // under simConnectLock

// The user's aircraft; every id above it is an AI object, ids at or below it are never moved
// or removed. Taken from every reply on the user's position.
inline constexpr uint32_t firstUserObjectId = 2;
extern std::atomic<uint32_t> userObjectId;

// Aircraft announced by "ObjectAdded" above the user's id and not yet recognised.
extern std::vector<int32_t> addedObjectIds;  // under simConnectLock

// Frame events since the last frame rate was stored (SimClient thread only), and the
// simulator's frame rate, stored with every 30th frame event; read by the engine.
extern int32_t frameCounter;
extern std::atomic<float> frameRate;

// True from the start of a run until SimConnect opens.
extern std::atomic<bool> awaitingSimConnect;

// Main window: the connection is open (set by the open message, cleared when the link ends).
extern std::atomic<bool> simConnected;

// Main window: name and version of the connected simulator, "MSFS 2020 (11.0.282174.999)".
std::string gf_simulatorText();
void gf_setSimulatorText(std::string_view text);

// The area of the main window that shows the simulator's lamp and texts.
inline constexpr Rect simStatusArea{0, 28, 880, 112};
void gf_repaintSimStatus();

// An absolute latitude or longitude above 0.0001 degree: 0, 0 means not reported yet.
bool gf_isKnownPosition(double latitudeDeg, double longitudeDeg);

// Run reset, once the SimClient thread has ended: handle null and no announced objects
// (under simConnectLock), user object id 2, frame counter 0, not connected, simulator text
// empty, awaiting SimConnect set. The frame rate stays.
void gf_resetLinkValues();

}  // namespace tlx
