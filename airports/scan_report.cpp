// The scan report's lines under their lock.
#include "airports/scan_report.h"

#include <mutex>

namespace tlx {
namespace {

// Collects report lines from several threads in one list guarded by one mutex.
std::mutex scanMessagesMutex;
std::vector<std::string> scanMessages;

}  // namespace

void addScanMessage(std::string_view text) {
  std::lock_guard lock(scanMessagesMutex);
  scanMessages.emplace_back(text);
}

void gf_reserveScanMessages(size_t count) {
  std::lock_guard lock(scanMessagesMutex);
  if (scanMessages.capacity() < count) scanMessages.reserve(count);
}

std::vector<std::string> gf_takeScanMessages() {
  std::lock_guard lock(scanMessagesMutex);
  std::vector<std::string> taken;
  // The swap also gives away the reserved capacity, so the next scan has to reserve again.
  taken.swap(scanMessages);
  return taken;
}

}  // namespace tlx
