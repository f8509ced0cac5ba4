// Stand-in until the stand history learning exists: nothing is learned.
#include "engine/stand_learning.h"

namespace tlx {

void lf_addRealStandOption(int32_t /*standNumber*/, const SimAircraft& /*aircraft*/, int32_t /*mode*/) {}

}  // namespace tlx
