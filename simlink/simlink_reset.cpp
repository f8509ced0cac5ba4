// The simulator link's reset, each file's state reset by that file.
#include "simlink/simlink_reset.h"

#include "simlink/sim_client.h"
#include "simlink/sim_messages.h"

namespace tlx {

void gf_resetSimlinkState() {
  gf_resetSimClient();
  gf_clearSimMessages();  // after the join: no link thread posts any more
}

}  // namespace tlx
