// The airports' state brought back between runs, and for tests all of it.
//
// gf_resetAirportsState is the airports' part of the run reset (the run control's reset
// before a new run, and every test fixture): the stand list and the park airports list,
// which the next run reads again. gf_resetAirportsKeptState is for tests only: it also sets
// back what the run reset keeps between runs today (the park visit's values and refused
// files, the stand-history update count, the nearest stand's kept answer, the scenery scan's
// report, flag and test seams).
// Threads: either one only while no worker or simulator-link thread uses that state.
#pragma once

namespace tlx {

void gf_resetAirportsState();
void gf_resetAirportsKeptState();

}  // namespace tlx
