// The traffic client's hooks to the engine and the simulator link, with their defaults: the
// BLOCKED notice goes onto the sim-message list, the position comes from the link.
#include "traffic/reader_hooks.h"

#include <atomic>

#include "simlink/sim_messages.h"
#include "simlink/sim_user.h"

namespace tlx {
namespace {

std::atomic<BlockedNoticePoster> blockedNoticePoster{nullptr};
std::atomic<UserStandNameSource> userStandNameSource{nullptr};
std::atomic<UserPositionSource> userPositionSource{nullptr};

}  // namespace

void gf_setBlockedNoticePoster(BlockedNoticePoster poster) { blockedNoticePoster.store(poster); }

void gf_postBlockedNotice(int32_t hexid) {
  if (const BlockedNoticePoster poster = blockedNoticePoster.load()) {
    poster(hexid);
  } else {
    SimMessage notice;
    notice.hexidOrOnGround = hexid;
    notice.kind = SimMessageKind::BLOCKED;
    gf_postSimMessage(notice);
  }
}

void gf_setUserStandNameSource(UserStandNameSource source) { userStandNameSource.store(source); }

std::string gf_userStandName() {
  const UserStandNameSource source = userStandNameSource.load();
  return source ? source() : gf_standAtUserPosition();
}

void gf_setUserPositionSource(UserPositionSource source) { userPositionSource.store(source); }

UserPositionData gf_userPosition() {
  if (const UserPositionSource source = userPositionSource.load()) return source();
  return gf_lastUserPosition();
}

}  // namespace tlx
