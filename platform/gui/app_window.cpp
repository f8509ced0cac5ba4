// Reading a descriptor dry, for the windows' close requests from outside.
#include "platform/gui/app_window.h"

#include <unistd.h>

#include <cerrno>

namespace tlx {

bool gf_drainDescriptor(int descriptor) {
  bool held = false;
  char bytes[64];
  for (;;) {
    const ssize_t got = read(descriptor, bytes, sizeof bytes);
    if (got > 0) {
      held = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return held;  // empty (EAGAIN), ended, or not a descriptor
    }
  }
}

}  // namespace tlx
