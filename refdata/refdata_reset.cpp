// The reference data's reset, each file's state reset by that file.
#include "refdata/refdata_reset.h"

#include "refdata/airport_database.h"

namespace tlx {

void gf_resetRefdataKeptState() { gf_resetAirportTable(); }

}  // namespace tlx
