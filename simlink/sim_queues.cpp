// The creations awaiting their object, and the frame handler.
#include "simlink/sim_queues.h"

namespace tlx {

std::vector<PendingCreation> pendingCreations;

void onFrame() {}

}  // namespace tlx
