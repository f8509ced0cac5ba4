// The engine brought back to an empty state before a new run: aircraft, queues, messages,
// the park airport with its stands and plan, and what the previous run remembered.
//
// Call order: the run control's reset of the run state, before a new run starts.
// Threads: the worker thread, while no tick, Traffic Reader or SimClient thread runs. No
// simulator call is made: the previous run's objects went with its connection.
#pragma once

namespace tlx {

void gf_resetEngine();

}  // namespace tlx
