// The SimClient thread's body and its holder.
#include "simlink/sim_client.h"

#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/run_state.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_dispatch.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_recognition.h"
#include "simlink/sim_user.h"
#include "simlink/sim_user_model.h"

namespace tlx {
namespace {

using namespace std::chrono_literals;

constexpr auto openRetryInterval = 100ms;
constexpr auto dispatchInterval = 1ms;
constexpr std::string_view threadName = "SimClient";

// The system timer already runs at 1 ms resolution on this platform: the dispatch interval
// needs nothing raised while the connection lives.

// Sleeps the interval or until the stop request.
void lf_waitFor(const std::stop_token& stop, std::chrono::milliseconds interval) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, stop, interval, [] { return false; });
}

// Until the connection opens; false when the run closes or the thread is stopped first.
bool lf_openWhenReady(const std::stop_token& stop) {
  bool waitingShown = false;
  while (true) {
    if (gf_isClosing() || stop.stop_requested()) return false;
    if (!waitingShown) {
      waitingShown = true;
      gf_setStatusText(fmt::format("Waiting for MSFS 20{} ...", msfs2020Selected ? "20" : "24"), true);
      gf_flushLog();
      gf_repaintSimStatus();
    }
    SimHandle opened;
    if (gf_simOpen("ORVA", &opened)) {
      awaitingSimConnect.store(false);
      simQuitReceived.store(false);
      setupSimConnectDefinitions(opened);
      std::lock_guard lock(simConnectLock);
      simConnectHandle = opened;  // other threads may call the simulator from now on
      return true;
    }
    lf_waitFor(stop, openRetryInterval);
  }
}

// Dispatches until the stop request; true when the simulator quit or the dispatch failed.
bool lf_dispatchUntilStopped(const std::stop_token& stop) {
  const SimHandler handler = dispatchProc;
  while (!stop.stop_requested()) {
    const auto callTime = std::chrono::steady_clock::now();
    if (!gf_simDispatch(simConnectHandle, handler)) {
      gf_logError("SimConnect dispatch failed");
      return true;
    }
    if (simQuitReceived.load()) return true;
    std::this_thread::sleep_until(callTime + dispatchInterval);
  }
  return false;
}

// The link is gone while the run goes on: the run ends unless it is stopping already.
void lf_linkLost() {
  runState.simRunning.store(false);
  gf_simDisconnected();
}

std::string lf_messageOf(const std::exception& error) {
  const std::string_view text = error.what();
  return text.empty() ? std::string("Unknown exception") : std::string(text);
}

// The end of every run of the thread.
void lf_leave() {
  try {
    updateUserParkAirport();
  } catch (const std::exception& error) {
    gf_logError("{}: {}", threadName, lf_messageOf(error));
  }
  simConnected.store(false);
  gf_repaintSimStatus();
  bool hadHandle = false;
  bool closed = false;
  {
    std::lock_guard lock(simConnectLock);
    hadHandle = simConnectHandle.id != 0;
    if (hadHandle) closed = gf_simClose(&simConnectHandle);
    simConnectHandle = SimHandle{};
    runState.simRunning.store(false);
  }
  if (!hadHandle) return;
  if (closed) {
    gf_logLine("SimConnect closed ok");
  } else {
    gf_logError("Closing SimConnect failed?!");
  }
}

std::mutex holderMutex;
std::jthread simClientThread;  // guarded by holderMutex

void lf_stopAndJoinLocked() {
  if (!simClientThread.joinable()) return;
  simClientThread.request_stop();
  simClientThread.join();
}

}  // namespace

void gf_simClientThread(std::stop_token stop) {
  try {
    if (lf_openWhenReady(stop) && lf_dispatchUntilStopped(stop)) lf_linkLost();
  } catch (const UserErrorException& error) {
    gf_setErrorLine(lf_messageOf(error));
  } catch (const std::exception& error) {
    gf_setErrorLine(lf_messageOf(error));
    lf_linkLost();
  } catch (...) {
    gf_setErrorLine(fmt::format("Exception in {}", threadName));
    lf_linkLost();
  }
  lf_leave();
}

void gf_startSimClientThread() {
  std::lock_guard lock(holderMutex);
  lf_stopAndJoinLocked();
  simClientThread = std::jthread(gf_simClientThread);
}

void gf_requestSimClientStop() {
  std::lock_guard lock(holderMutex);
  simClientThread.request_stop();
}

void gf_joinSimClientThread() {
  std::lock_guard lock(holderMutex);
  lf_stopAndJoinLocked();
}

void gf_resetSimClient() {
  gf_joinSimClientThread();
  gf_resetLinkValues();
  gf_resetSimQueues();
  gf_resetUserState();
  gf_resetUserModel();
  gf_resetRecognition();
  runState.simRunning.store(false);  // the link's members of the run state
  runState.simConnectError.store(false);
  gf_resetQuitReceived();
}

}  // namespace tlx
