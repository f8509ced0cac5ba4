// Stop requests, the exit-reason texts and the run's shared values.
#include "core/run_state.h"

#include <array>
#include <mutex>
#include <stdexcept>

#include "core/clock_text.h"
#include "core/log.h"
#include "core/status_line.h"

namespace tlx {

RunState runState;

namespace {

// The position is the numeric value of ExitReason, so a new reason needs its text at the same
// place and a larger array size.
constexpr std::array<std::string_view, 9> exitReasonTexts = {
    "NOT YET SET",      "SIM WAS CLOSED", "NEW FLIGHT",   "NEW SETTINGS", "USER CLOSED SIM",
    "SIMCONNECT ERROR", "READER ERROR",   "SYSTEM ERROR", "NEW VERSION",
};

// The stop fields. Every write is one step under stopMutex, so a request never sees another
// half done; the flags are set after the reason, so whoever sees a flag sees its reason.
std::mutex stopMutex;
std::atomic<bool> stopFlag{false};
std::atomic<bool> userClosedFlag{false};
std::atomic<ExitReason> exitReason{ExitReason::NOT_YET_SET};
std::atomic<int32_t> restartDelay{0};

}  // namespace

std::string_view gf_exitReasonText(ExitReason reason) {
  // The signed index lets the test below catch negative values before the cast to size_t.
  const auto index = static_cast<int32_t>(reason);
  if (index < 0 || index >= static_cast<int32_t>(exitReasonTexts.size()))
    throw std::out_of_range(fmt::format("ExitReason {} has no text", index));
  return exitReasonTexts[static_cast<size_t>(index)];
}

// The casts through uint32_t stop a negative day from spreading its sign bits over the slot: day
// -1 with slot 3 gives 0x00000003FFFFFFFF. Day 2 with slot 5 gives 5 * 2^32 + 2 = 21474836482.
int64_t gf_timeOfWeekWord(TimeOfWeek time) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(time.slot)) << 32) |
                              static_cast<uint32_t>(time.day));
}

TimeOfWeek gf_timeOfWeekFromWord(int64_t word) {
  // Narrowing to 32 bits keeps the day half, and the cast back to signed turns 0xFFFFFFFF into -1
  // again.
  const auto bits = static_cast<uint64_t>(word);
  return {static_cast<int32_t>(static_cast<uint32_t>(bits)),
          static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))};
}

void gf_requestStop(ExitReason reason, int32_t delaySeconds) {
  std::lock_guard lock(stopMutex);
  if (reason == ExitReason::USER_CLOSED_SIM) {
    // With NEW_SETTINGS already pending, that reason and its delay stay, and only the user-closed
    // flag is new.
    if (exitReason.load() == ExitReason::NOT_YET_SET) exitReason.store(reason);
    userClosedFlag.store(true);
    stopFlag.store(true);
    return;
  }
  // This also drops whatever comes after a user close, since that sets the stop flag too.
  if (stopFlag.load()) return;  // the first reason wins
  exitReason.store(reason);
  restartDelay.store(delaySeconds);
  stopFlag.store(true);
}

bool gf_stopRequested() { return stopFlag.load(); }
bool gf_userClosed() { return userClosedFlag.load(); }
ExitReason gf_exitReason() { return exitReason.load(); }
int32_t gf_restartDelay() { return restartDelay.load(); }
// The user-closed flag is raised just before the stop flag, so testing both covers the moment
// between the two stores.
bool gf_isClosing() { return stopFlag.load() || userClosedFlag.load(); }

void gf_resetStopRequest() {
  std::lock_guard lock(stopMutex);
  stopFlag.store(false);
  userClosedFlag.store(false);
  exitReason.store(ExitReason::NOT_YET_SET);
}

void gf_resetRunValues() {
  runState.secondTick = false;
  runState.secondCounter = 0;
  // Word 0 decodes to day 0, slot 0, which equals a default TimeOfWeek and lies outside the days 1
  // to 7.
  runState.timeOfWeekWord = 0;
}

void gf_readerStopped(std::string_view readerName, bool recoverable) {
  // The status text goes out before the request, while gf_isClosing may still be false.
  gf_setStatusText(fmt::format("The {} has stopped with an error", readerName), true);
  if (recoverable) {
    gf_requestStop(ExitReason::READER_ERROR, 15);
  } else {
    gf_requestStop(ExitReason::SYSTEM_ERROR, 0);
  }
}

void gf_simDisconnected() {
  // This test only spares the log line. A request that arrives after it still wins, because
  // gf_requestStop tests again under its lock.
  if (gf_stopRequested()) return;
  gf_logLine("{} Flight Simulator no longer connected, {} will stop ...", gf_nowClockText(), "ORVA");
  gf_requestStop(ExitReason::SIM_WAS_CLOSED, 0);
}

void gf_logUnlessClosing(std::string_view text) {
  if (!gf_isClosing()) gf_logLine(text);
}

}  // namespace tlx
