// A step of the engine in its plainest form: the window's callsign list, which is not kept.
// It keeps the engine sound and does nothing else.
//
// Call order: the removal (removal.h) calls it.
// Threads: worker thread.
#pragma once

namespace tlx {

// The window's callsign list, emptied when the selected aircraft goes. Does nothing.
void gf_clearCallsignList();

}  // namespace tlx
