// The chosen-simulator flag.
#include "core/sim_choice.h"

namespace tlx {

std::atomic<bool> msfs2020Selected{true};

}  // namespace tlx
