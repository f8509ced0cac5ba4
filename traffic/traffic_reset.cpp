// The traffic service client's reset.
#include "traffic/traffic_reset.h"

#include "traffic/reader_control.h"

namespace tlx {

bool gf_resetTrafficState(std::chrono::milliseconds limit) { return gf_resetReaders(limit); }

}  // namespace tlx
