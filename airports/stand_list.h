// The stand list: every Stand of the park airport, in the order its files were read.
//
// Call order: the park airport's load clears the list and appends the stands of its files;
// the engine, the planner and the stand searches then use it until the next load.
// Threads: THE WORKER THREAD OWNS THE LIST. It reads it and changes stands in place
// without a lock, but changes the list's length only through gf_appendStand and
// gf_clearStands, which hold the stand-list lock. Any other thread (the simulator link,
// the traffic reader) reads the list only inside gf_readStandList, under that lock, so it
// never meets a stand being freed or moved; during a load it sees the stands read so far.
// A STAND'S id, latitude AND longitude NEVER CHANGE ONCE IT IS IN THE LIST: those are what
// other threads may read.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "airports/stand.h"

namespace tlx {

// Worker thread only.
std::vector<Stand>& gf_standList();
// The first stand whose id is exactly the name; the list's end when none has it.
std::vector<Stand>::iterator gf_findStandByName(std::string_view name);
// The first stand with the number; null for 0 or when none has it.
Stand* gf_findStandByNumber(int32_t number);

// Worker thread; under the lock.
void gf_appendStand(Stand stand);
void gf_clearStands();
// Gives back the list's spare room once a load has appended every stand.
void gf_releaseSpareStands();

// Any thread: runs the reader on the list under the lock. Keep it short; the reader must
// not call the writers above.
void gf_readStandList(const std::function<void(const std::vector<Stand>&)>& reader);

}  // namespace tlx
