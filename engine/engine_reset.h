// The engine brought back to an empty state before a new run: aircraft, queues, the
// mailbox, the park airport and its plan, and what the previous run remembered.
//
// gf_resetEngineState is the engine's part of the run reset (the run control's reset before
// a new run, and every test fixture). It keeps what belongs to the whole process or is kept
// between runs today: the lists' reserved room, the tick counter, the parking cycle's last
// position and countdown, the window's request flags and the tick's motion context, the
// flight-plan folder's path, the static hexid counter. gf_resetEngineKeptState is for tests
// only: it also sets back the request flags, the motion context, the folder's path and the
// hexid counter.
// Threads: the worker thread (or a test), while no tick, Traffic Reader or SimClient thread
// runs. No simulator call is made: the previous run's objects went with its connection.
#pragma once

namespace tlx {

void gf_resetEngineState();
void gf_resetEngineKeptState();

}  // namespace tlx
