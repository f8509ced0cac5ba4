// Process entry of ORVA.
#include <cstdio>
#include <exception>

#include "core/log.h"

int main() {
  try {
    tlx::gf_openLogFile();
  } catch (const std::exception& e) {
    // Without a log there is nowhere to report later errors: say so and stop.
    std::fprintf(stderr, "ORVA: %s (is the current folder writable?)\n", e.what());
    return 1;
  }
  tlx::gf_closeLogFile();
  return 0;
}
