// What run control does with the two service readers: start them as detached threads, stop
// them, wait (bounded) until the started ones have stopped, close the session at the end of
// a run, and reset both client objects for the next run.
//
// A run, on the worker thread:
//   gf_updateQueryBox(); gf_authenticater();          (traffic/traffic_loop.h, session.h)
//   wait for trafficReader.GUID; gf_startWeatherReader(); wait for displayState.qnh;
//   gf_startTrafficReader(); wait for trafficReader.firstData;  ... main loop ...
//   closing down: gf_endServiceSession(); ... restart: gf_resetReaders().
// Threads: all on the worker thread. Only started readers are waited for; each sets its
// stopped flag on every way out of its thread. Requests end within their time-outs and
// at once on the reader's stop flag, so the waits below are bounded.
#pragma once

#include <chrono>

namespace tlx {

inline constexpr std::chrono::seconds readerStopLimit{30};

// Start the thread detached; a thread that cannot be started raises std::system_error and
// the reader counts as not started.
void gf_startWeatherReader();
void gf_startTrafficReader();

// Sets both readers' stop flags.
void gf_stopReaders();

// True as soon as every started reader has stopped; false when limit passed first.
bool gf_waitForReadersStopped(std::chrono::milliseconds limit);

// The closing down's step for the service: when the log-in gave a GUID, stop both readers,
// wait for them (at most limit) and log out on the TrafficReader. A reader that does not
// stop in time is logged and the log-out left out, so that no request runs beside it.
void gf_endServiceSession(std::chrono::milliseconds limit = readerStopLimit);

// Both client objects for the next run (rrl and wrrl keep their values, both lamp flags
// on). Waits at most limit for started readers first. Raises nothing: false, with an error
// line, when a reader still runs (nothing is reset then) or a handle could not be made.
bool gf_resetReaders(std::chrono::milliseconds limit = readerStopLimit);

}  // namespace tlx
