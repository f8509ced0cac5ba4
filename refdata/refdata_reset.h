// The reference data's state brought back, for tests only.
//
// The run reset leaves the reference data alone: the aircraft database and the airport table
// are read once per process and kept from run to run. gf_resetRefdataKeptState is for tests:
// it empties the airport table so that the next gf_readAirports reads again. The aircraft
// database is replaced by every successful gf_readDbase, which is how tests change it.
// Threads: only while no thread reads the table.
#pragma once

namespace tlx {

void gf_resetRefdataKeptState();

}  // namespace tlx
