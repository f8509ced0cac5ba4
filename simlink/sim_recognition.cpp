// The recognition of created objects and the ground data of the other AI aircraft in range.
#include "simlink/sim_recognition.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "core/log.h"
#include "core/number_text.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"
#include "simlink/sim_messages.h"
#include "simlink/sim_queues.h"

namespace tlx {
namespace {

// Exactly 2500 ft is still posted; anything higher is dropped.
constexpr double groundDataCeilingFt = 2500;
constexpr int32_t highestStaticHexid = 10000;
constexpr std::string_view simulatorTrafficAtcId = "AS-GEN";  // the simulator's own traffic

std::atomic<bool> simulatorTrafficLogged{false};

// The block of DEF_AI_GROUND.
struct AiGround {
  // The members follow the block's layout: three 8-byte values at offsets 0, 8 and 16, then a
  // 32-byte text at 24, 56 bytes in all. lf_groundOf fills them by position, so a change of order
  // here must be made there too.
  double altAboveGroundFt = 0;
  double groundAltitudeFt = 0;
  int64_t onGround = 0;
  std::string atcId;
};

AiGround lf_groundOf(const SimReceived& message) {
  return {gf_simDataFloat64(message, 0), gf_simDataFloat64(message, 8), gf_simDataInt64(message, 16),
          gf_simDataString(message, 24, 32)};
}

enum class Seen : uint8_t {
  inRange,    // not new: an aircraft the engine may track
  unnamed,    // new, but its ATC ID is not set yet
  created,    // new, created for the engine
  withdrawn,  // new, created for a creation the engine gave up
  foreign,    // new, created by someone else
};

struct Recognition {
  Seen seen = Seen::inRange;
  // Filled only for created and withdrawn; otherwise it keeps its defaults, with hexid 0.
  PendingCreation pending;
};

// Looks up the new id, takes it off addedObjectIds and matches it with a pending creation under
// one holding of the lock, so that the engine cannot withdraw the creation between the match and
// its removal from the list.
Recognition lf_recognise(int32_t objectId, const std::string& atcId) {
  std::lock_guard lock(simConnectLock);
  const auto added = std::find(addedObjectIds.begin(), addedObjectIds.end(), objectId);
  if (added == addedObjectIds.end()) return {};
  // The simulator may name a new object only in a later reply.
  if (atcId.empty()) return {Seen::unnamed, {}};
  *added = addedObjectIds.back();
  // The last id has just been copied over the found one, so the order is not kept: finding 7 in 7,
  // 9, 12 leaves 12, 9. If the found id is the last, it is copied onto itself and then dropped.
  addedObjectIds.pop_back();
  PendingCreation* pending = findPendingByCallsign(atcId);
  if (!pending) return {Seen::foreign, {}};
  // The order matters: values in braces are evaluated from left to right, so the withdrawn mark is
  // read before gf_takePending puts another entry in this place.
  Recognition recognition{pending->withdrawn ? Seen::withdrawn : Seen::created, gf_takePending(pending)};
  // Pushed directly because the lock is already held here; gf_queueRemoval would take it again.
  if (recognition.seen == Seen::withdrawn) removalList.push_back(objectId);
  return recognition;
}

void lf_postGroundData(int32_t objectId, const AiGround& ground) {
  // The empty test must stand before back(), which is undefined on an empty string. An ATC ID
  // ending in an asterisk is skipped as well.
  if (ground.altAboveGroundFt > groundDataCeilingFt || ground.atcId.empty() || ground.atcId.back() == '*')
    return;
  gf_postSimMessage({.objectId = objectId,
                     .hexidOrOnGround = static_cast<int32_t>(ground.onGround & 0xFFFFFFFF),
                     .kind = SimMessageKind::AI_GROUND_DATA,
                     .value1 = ground.groundAltitudeFt,
                     .value2 = ground.altAboveGroundFt});
}

// Must run after lf_recognise has released the lock, since releaseAndFreezeAiObject takes it. The
// freeze events are queued before the message is posted, so the engine learns of the object only
// afterwards. A hexid of 10001 is posted as live with its height above ground, 10000 as static
// without it.
void lf_postCreated(int32_t objectId, int32_t hexid, const AiGround& ground) {
  releaseAndFreezeAiObject(objectId);
  if (hexid > highestStaticHexid) {
    gf_postSimMessage({.objectId = objectId,
                       .hexidOrOnGround = hexid,
                       .kind = SimMessageKind::LIVE_CREATED,
                       .value2 = ground.altAboveGroundFt});
  } else {
    gf_postSimMessage(
        {.objectId = objectId, .hexidOrOnGround = hexid, .kind = SimMessageKind::STATIC_CREATED});
  }
}

void lf_logForeign(uint32_t objectId, const AiGround& ground) {
  if (ground.atcId == simulatorTrafficAtcId) {
    // exchange returns the former value, so only the first such object gets past this test until
    // gf_resetRecognition.
    if (simulatorTrafficLogged.exchange(true)) return;
    gf_logLine(
        "\nSpawned by Asobo, oid: {}, callsign AS-GEN, altaboveGnd:{:.0f} ft, onground:{}, gnd_alt:{:.0f} "
        "ft\n"
        " This message will be logged only once...\n",
        gf_objectIdText(objectId), ground.altAboveGroundFt, ground.onGround, ground.groundAltitudeFt);
    return;
  }
  gf_logLine(
      "just spawned, but not by {}, oid: {}, callsign '{}', altaboveGnd:{:.0f} ft, onground:{}, "
      "gnd_alt:{:.0f} ft",
      "ORVA", gf_objectIdText(objectId), ground.atcId, ground.altAboveGroundFt, ground.onGround,
      ground.groundAltitudeFt);
}

}  // namespace

void onSimObjectDataByType(const SimReceived& message) {
  // The user's own aircraft, and any object with a lower id, is left out before its data is read.
  if (message.objectId <= userObjectId.load()) return;
  const auto objectId = static_cast<int32_t>(message.objectId);
  const AiGround ground = lf_groundOf(message);
  const Recognition recognition = lf_recognise(objectId, ground.atcId);
  switch (recognition.seen) {
    case Seen::inRange:
      return lf_postGroundData(objectId, ground);
    // The id stays in addedObjectIds, so the next reply on this object tries again.
    case Seen::unnamed:
      return;
    case Seen::created:
      return lf_postCreated(objectId, recognition.pending.hexid, ground);
    // Only the log line is left to do: lf_recognise has already queued the removal.
    case Seen::withdrawn:
      gf_logLine("{} appeared after its creation was withdrawn, oid: {}, hexid: {}: removed",
                 recognition.pending.callsign, gf_objectIdText(message.objectId), recognition.pending.hexid);
      return;
    // The id has left addedObjectIds, so this is reached once per added id; later replies on the
    // object count as inRange and deliver its ground data.
    case Seen::foreign:
      return lf_logForeign(message.objectId, ground);
  }
}

void gf_resetRecognition() { simulatorTrafficLogged.store(false); }

}  // namespace tlx
