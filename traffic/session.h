// The session with the live-traffic service: the log-in with the user's account key on the
// WeatherReader's base part (its GUID then copied to the TrafficReader) and the log-out
// with the GUID at the end of a run.
//
// The account key is the secret setting RT_LICENSE (parameters.xml, owner-only, never
// logged or shown) unless the environment variable ORVA_RT_LICENSE holds one, which then
// wins. THE KEY AND THE GUID ARE NEVER LOGGED, nor any request body.
// Call order: gf_authenticater before the readers start; gf_deauthenticate after both have
// stopped (gf_endServiceSession, traffic/reader_control.h).
// Threads: the worker thread; no reader may run on the clients used meanwhile.
#pragma once

#include <chrono>
#include <string>

#include "traffic/service_client.h"

namespace tlx {

inline constexpr const char* accountKeyVariable = "ORVA_RT_LICENSE";

// ORVA_RT_LICENSE when it is set and not empty, else RT_LICENSE.
std::string gf_accountKey();

// The log-in step of the main run with its reactions to failures. Success: the status text
// cleared, the GUID in both clients, the window's logged-in flag set. Refusals: 405, 402
// and 404 show their text, wait refusalPause (cut short when the run closes) and raise
// UserErrorException with the status as code; 500 raises "No RT database connection";
// without an account key no request is sent and a runtime error says how to set one; any
// other failure shows "The Authenticater has stopped with an error" and asks for READER
// ERROR with a restart after 15 s (unless a stop is pending).
void gf_authenticater(std::chrono::milliseconds refusalPause = std::chrono::seconds(10));

// One log-out on the client: status 200 empties its GUID and clears the window's logged-in
// flag; any failure is logged and changes nothing.
void gf_deauthenticate(ServiceClient* client);

}  // namespace tlx
