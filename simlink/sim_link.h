// The shared state of the simulator link: the user's object id, the objects announced and
// not yet recognised, and what the main window shows of the link. The SimConnect lock and
// the connection's handle are the link's own (sim_connection.h).
//
// Call order: the run reset (gf_resetSimClient, sim_client.h) puts everything back to its
// first state.
// Threads: each value says its own; "under simConnectLock" means the lock of
// sim_connection.h, which only the link's own functions take (lock order there).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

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

// Repaints the main window's status block (statusBlockRect, core/display_state.h), which
// shows the simulator's lamp and texts, its background erased first.
void gf_repaintSimStatus();

// An absolute latitude or longitude above 0.0001 degree: 0, 0 means not reported yet.
bool gf_isKnownPosition(double latitudeDeg, double longitudeDeg);

// Run reset, once the SimClient thread has ended: handle null and no announced objects
// (under simConnectLock), user object id 2, frame counter 0, not connected, simulator text
// empty, awaiting SimConnect set. The frame rate stays.
void gf_resetLinkValues();

}  // namespace tlx
