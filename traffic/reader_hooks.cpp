// The parsers' hooks to the engine and the simulator link, with their defaults.
#include "traffic/reader_hooks.h"

#include <atomic>

#include "core/log.h"

namespace tlx {
namespace {

std::atomic<BlockedNoticePoster> blockedNoticePoster{nullptr};
std::atomic<UserStandNameSource> userStandNameSource{nullptr};

}  // namespace

void gf_setBlockedNoticePoster(BlockedNoticePoster poster) { blockedNoticePoster.store(poster); }

void gf_postBlockedNotice(int32_t hexid) {
  if (const BlockedNoticePoster poster = blockedNoticePoster.load()) {
    poster(hexid);
  } else {
    gf_logLine("BLOCKED notice for hexid {:06x} not posted: no engine link", hexid);
  }
}

void gf_setUserStandNameSource(UserStandNameSource source) { userStandNameSource.store(source); }

std::string gf_userStandName() {
  const UserStandNameSource source = userStandNameSource.load();
  return source ? source() : std::string();
}

}  // namespace tlx
