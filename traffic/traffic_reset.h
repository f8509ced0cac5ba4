// The traffic service client's state brought back between runs.
//
// gf_resetTrafficState is the client's part of the run reset (the run control's reset
// before a new run, and every test fixture that runs the readers): both client objects for
// the next run, as gf_resetReaders says (it waits at most limit for started readers and
// resets nothing while one still runs; false then). The installed hooks belong to the
// whole process and stay.
// Threads: the worker thread (or a test), after the readers were asked to stop.
#pragma once

#include <chrono>

namespace tlx {

bool gf_resetTrafficState(std::chrono::milliseconds limit);

}  // namespace tlx
