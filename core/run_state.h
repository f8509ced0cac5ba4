// The run state: the flags and values by which all threads agree on the life of one run
// (one connection to the simulator), above all the stop request with its exit reason and
// restart delay.
//
// Call order: any thread may request a stop at any time; the closing down reads the reason
// and the delay once every loop has stopped; the run reset (gf_resetStopRequest and the
// plain members of runState) prepares the next run.
// Threads: every member is atomic and read without a lock. THE STOP FIELDS ARE WRITTEN ONLY
// THROUGH gf_requestStop AND gf_resetStopRequest, each one step under a small mutex, so that
// the first reason always wins.
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <string_view>

namespace tlx {

enum class ExitReason : int32_t {
  NOT_YET_SET = 0,
  SIM_WAS_CLOSED = 1,
  NEW_FLIGHT = 2,
  NEW_SETTINGS = 3,
  USER_CLOSED_SIM = 4,
  SIMCONNECT_ERROR = 5,
  READER_ERROR = 6,
  SYSTEM_ERROR = 7,
  NEW_VERSION = 8,
};

// "NOT YET SET", "SIM WAS CLOSED", ...; std::out_of_range for a value outside 0 to 8.
std::string_view gf_exitReasonText(ExitReason reason);

// A time of week: day 1 to 7 (Sunday 7; -1 when unknown) and half-hour slot 0 to 47.
struct TimeOfWeek {
  int32_t day = 0;
  int32_t slot = 0;
  bool operator==(const TimeOfWeek&) const = default;
};

// The 64-bit word form: the day in the low 32 bits, the slot in the high 32 bits.
int64_t gf_timeOfWeekWord(TimeOfWeek time);
TimeOfWeek gf_timeOfWeekFromWord(int64_t word);

// Values of the run with their owners; the run reset of the run control clears them.
struct RunState {
  std::atomic<bool> engineRunning{false};    // traffic engine; written under the traffic mailbox mutex
  std::atomic<bool> secondTick{false};       // set by the simulator link, exchanged back by the main loop
  std::atomic<bool> simRunning{false};       // simulator link: the simulator reports that it runs
  std::atomic<bool> simConnectError{false};  // simulator link: a request failed, nothing more is sent
  std::atomic<bool> restartFlag{false};      // run control: set at the first restart, never cleared
  std::atomic<bool> timeShiftActive{false};  // run control: the user's time shift is above 0 minutes
  std::atomic<int32_t> secondCounter{0};     // run control: seconds of the run, 0 again after 86400
  std::atomic<int32_t> exitCode{0};          // run control: the process exit code
  std::atomic<int64_t> timeOfWeekWord{0};    // run control: the time of week of the traffic time
};

extern RunState runState;

// Asks the run to end. USER_CLOSED_SIM always sets the user-closed and stop flags and takes
// the reason only while none is set (the delay stays); any other reason is taken, with its
// delay, only when no stop is pending. Any thread.
void gf_requestStop(ExitReason reason, int32_t delaySeconds);

bool gf_stopRequested();
bool gf_userClosed();
ExitReason gf_exitReason();
int32_t gf_restartDelay();

// True while the stop flag or the user-closed flag is set: nothing more is logged.
bool gf_isClosing();

// Run reset only: clears both flags and sets the reason back to NOT_YET_SET.
void gf_resetStopRequest();

// Run reset only: no second tick pending, the second counter and the time of week 0. The
// other members stay: their owners reset them (the simulator link its flags), and the
// restart flag and the exit code belong to the whole process.
void gf_resetRunValues();

// A service reader whose loop ended with an error: the status text "The {} has stopped with
// an error" (logged), then READER_ERROR with 15 s when recoverable, else SYSTEM_ERROR with 0.
void gf_readerStopped(std::string_view readerName, bool recoverable);

// The simulator link's thread after an error ended its work: unless a stop is pending, the
// log line "{time} Flight Simulator no longer connected, ORVA will stop ..." and
// SIM_WAS_CLOSED with 0.
void gf_simDisconnected();

// gf_logLine, except while gf_isClosing().
void gf_logUnlessClosing(std::string_view text);

template <typename... Args>
requires(sizeof...(Args) > 0) void gf_logUnlessClosing(fmt::format_string<Args...> format, Args&&... args) {
  if (gf_isClosing()) return;
  gf_logUnlessClosing(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

}  // namespace tlx
