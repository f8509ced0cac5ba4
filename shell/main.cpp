// Process entry of ORVA.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gui/fltk/fltk_window.h"
#include "platform/https/https.h"
#include "platform/system/close_signals.h"
#include "platform/system/single_instance.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
  // First of all: a second start ends here, before it writes anything.
  const tlx::SingleInstanceLock lock = tlx::gf_lockSingleInstance(tlx::gf_instanceLockFolder());
  if (lock.state() == tlx::InstanceLockState::HeldElsewhere) return tlx::secondInstanceExitCode;

  // libcurl's global set-up is not safe once other threads run; a failure shows again at
  // every request, in the log.
  if (!tlx::gf_startHttps()) std::fputs("ORVA: libcurl could not be set up\n", stderr);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // TERM, INT and HUP from here on close the program as the close box does.
  const int closeSignals = tlx::gf_catchCloseSignals();
  tlx::FltkWindow window;  // on the thread that runs the message loop
  if (closeSignals >= 0) window.closeWhenReadable(closeSignals);
  return tlx::gf_runProcess(&window, arguments, lock);
}
