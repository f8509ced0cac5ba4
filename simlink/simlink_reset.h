// The simulator link's state brought back between runs.
//
// gf_resetSimlinkState is the link's part of the run reset (the run control's reset before
// a new run, and every test fixture): it joins the SimClient thread, then empties the
// link's state as gf_resetSimClient says, and drops the messages not yet taken by the
// engine. It keeps the frame rate and the identifiers, which belong to the whole process.
// Threads: the worker thread (or a test), while no tick or Traffic Reader uses the link; no
// simulator call is made.
#pragma once

namespace tlx {

void gf_resetSimlinkState();

}  // namespace tlx
