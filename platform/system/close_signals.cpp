// The close signals' handler and its self-pipe.
#include "platform/system/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace tlx {
namespace {

constexpr int closeSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler: only lock-free atomics are safe there.
std::atomic<bool> signalCaught{false};
std::atomic<int> pipeWriteEnd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void lf_onCloseSignal(int number) {
  if (signalCaught.exchange(true)) _exit(128 + number);
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // Only the first signal writes, so the pipe is never full.
  [[maybe_unused]] const ssize_t written = write(pipeWriteEnd.load(), &byte, 1);
  errno = savedErrno;
}

int lf_catch() {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  pipeWriteEnd = ends[1];
  for (const int number : closeSignals) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &lf_onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // other threads' calls go on as if nothing happened
    sigaction(number, &action, nullptr);
  }
  return ends[0];
}

}  // namespace

int gf_catchCloseSignals() {
  static const int readEnd = lf_catch();
  return readEnd;
}

}  // namespace tlx
