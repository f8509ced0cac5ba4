// The shared list of messages to the engine and its mutex.
#include "simlink/sim_messages.h"

#include <mutex>

namespace tlx {
namespace {

std::mutex simMessageMutex;
std::vector<SimMessage> simMessages;  // guarded by simMessageMutex

}  // namespace

void gf_postSimMessage(const SimMessage& message) {
  std::lock_guard lock(simMessageMutex);
  simMessages.push_back(message);
}

void gf_takeSimMessages(std::vector<SimMessage>* drained) {
  drained->clear();
  std::lock_guard lock(simMessageMutex);
  simMessages.swap(*drained);
}

void gf_clearSimMessages() {
  std::lock_guard lock(simMessageMutex);
  simMessages.clear();
}

void gf_reserveSimMessages(size_t capacity) {
  std::lock_guard lock(simMessageMutex);
  simMessages.reserve(capacity);
}

}  // namespace tlx
