// ORVA from end to end: the program with its emulated simulator writing its trace, and the
// local live-traffic service as a separate process, in the default run's working folder.
//
// One test in phases, each with a generous time limit (limits guard against a program that
// hangs; no phase relies on a sleep being long enough): the first start scans the sample AI
// packages; live AI aircraft appear with liveries of the scanned list and follow the
// service's tracks about 30 s behind, smoothly; an arrival lands and taxis; a departure pushes
// back and takes off; the parked traffic stands as statics; the service's 401 ends the run
// with READER ERROR and ORVA starts again; the close box ends the process with exit code 0.
// And the run script of `make run` with TERM: ORVA closes down as from its close box.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/clock_text.h"
#include "platform/system/clock.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/motion_checks.h"
#include "tests/e2e/sim_trace.h"
#include "tests/e2e/x_window.h"
#include "tests/platform/window/x_events.h"
#include "tests/support/temp_folder.h"
#include "tools/default_run/default_setup.h"
#include "tools/local_service/scenario.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;
namespace ls = local_service;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const fs::path sourceFolder = ORVA_SOURCE_DIR;
constexpr double elevationFt = -11;  // EHAM
// The local service's own test key for this test (no real account).
constexpr const char* testKey = "orva-e2e-test-key";

// The titles of the livery list that the first start scanned from the sample packages.
std::set<std::string> lf_scannedTitles(const fs::path& home) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file((home / "output/LiveriesScanned.xml").c_str()));
  std::set<std::string> titles;
  for (const pugi::xml_node livery : document.child("root").child("liveries").children())
    titles.insert(livery.attribute("title").as_string());
  return titles;
}

double lf_seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double lf_median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The NUL-separated entries of a /proc file of the process.
std::vector<std::string> lf_procEntries(const fs::path& file) {
  std::vector<std::string> entries;
  std::istringstream in(gf_readFileText(file));
  for (std::string entry; std::getline(in, entry, '\0');) entries.push_back(entry);
  return entries;
}

// The running programs started from a path under the folder: program path to process id.
std::map<std::string, int> lf_programsUnder(const fs::path& folder) {
  std::map<std::string, int> programs;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> arguments = lf_procEntries(entry.path() / "cmdline");
    if (!arguments.empty() && arguments[0].starts_with(folder.string() + "/"))
      programs[arguments[0]] = std::stoi(name);
  }
  return programs;
}

bool lf_hasVariable(int pid, std::string_view name) {
  const std::vector<std::string> environment =
      lf_procEntries(fs::path("/proc") / std::to_string(pid) / "environ");
  return std::any_of(environment.begin(), environment.end(),
                     [&](const std::string& entry) { return entry.starts_with(std::string(name) + "="); });
}

// What the close box leaves at the end of Log.txt: the reason, the log-out from the service,
// and last the end's time line, written between the two times (seconds since 1970).
void lf_expectClosedByTheUser(const std::string& log, long long from, long long to) {
  const size_t closing = log.rfind("Exiting: ");
  ASSERT_NE(closing, std::string::npos);
  const std::string tail = log.substr(closing);
  EXPECT_TRUE(tail.starts_with("Exiting: USER CLOSED SIM\n")) << tail;
  EXPECT_NE(tail.find("\nLogged out from RT server 'orva-local'\n"), std::string::npos) << tail;
  ASSERT_TRUE(tail.ends_with("\n")) << tail;
  const std::string last = tail.substr(tail.rfind('\n', tail.size() - 2) + 1);
  bool endTime = false;
  for (long long second = from; second <= to; ++second)
    endTime = endTime || last == gf_formatUtcTime(second) + "\n";
  EXPECT_TRUE(endTime) << tail;
}

class DefaultRunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) {
      std::cout << "--- Log.txt (tail) ---\n"
                << tail(files_.home / "Log.txt") << "--- ORVA's output (tail) ---\n"
                << tail(files_.home / "orva-output.txt") << "--- local service (tail) ---\n"
                << tail(files_.home / "local-service.log");
    }
  }

  static std::string tail(const fs::path& file) {
    const std::string text = gf_readFileText(file);
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
  }

  TempFolder folder_;
  DefaultRunFiles files_;
};

TEST_F(DefaultRunTest, LiveTrafficFromServiceToSimulatorThenRestartAndClose) {
  const int port = gf_freePort();
  files_ = gf_setUpDefaultRun({sourceFolder / "tools/default_run", folder_ / "home", port, testKey});
  const ls::Scenario scenario = ls::gf_readScenarioFile(files_.trafficScenario, 0);
  const fs::path serviceLog = files_.home / "local-service.log";
  const fs::path logFile = files_.home / "Log.txt";

  const auto serviceStart = Clock::now();  // the scenario's time 0, to a few milliseconds
  ChildProcess service(
      {ORVA_LOCAL_SERVICE, "--port", std::to_string(port), "--cert", files_.certFile.string(), "--key",
       files_.keyFile.string(), "--scenario", files_.trafficScenario.string(), "--site",
       (sourceFolder / "tools/download_site").string()},
      gf_environmentWith({}, {std::string("ORVA_LOCAL_SERVICE_KEY=") + testKey}), files_.home, serviceLog);
  ASSERT_TRUE(gf_waitUntil(10s, [&] { return gf_readFileText(serviceLog).find("serving") != std::string::npos; }))
      << gf_readFileText(serviceLog);

  const std::vector<std::string> extra = gf_defaultRunEnvironment(files_);
  const auto orvaStart = Clock::now();  // the emulator starts with the program: its time 0
  ChildProcess orva({ORVA_EXECUTABLE},
                    gf_environmentWith({"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "ORVA_RT_LICENSE",
                                        "ORVA_SIM_SCENARIO", "ORVA_SIM_TRACE"},
                                       extra),
                    files_.home, files_.home / "orva-output.txt");
  const double serviceOffsetS = lf_seconds(serviceStart, orvaStart);

  // Live AI aircraft within a minute.
  SimTrace trace(files_.traceFile);
  const auto posedObjects = [&] {
    trace.poll();
    return std::count_if(trace.objects().begin(), trace.objects().end(),
                         [](const auto& entry) { return entry.second.poses.size() >= 30; });
  };
  ASSERT_TRUE(gf_waitUntil(60s, [&] { return posedObjects() >= 3 || !orva.running(); }) && orva.running())
      << "live AI aircraft within a minute; " << trace.objects().size() << " created";

  // The scenario's flight of an AI object, by the callsign or registration it was created with.
  std::map<std::string, const ls::ScenarioFlight*> flights;
  for (const ls::ScenarioFlight& flight : scenario.flights) {
    flights[flight.callsign] = &flight;
    flights[flight.registration] = &flight;
  }
  bool landed = false;
  bool tookOff = false;
  const auto events = [&] {
    trace.poll();
    for (const auto& [id, object] : trace.objects()) {
      const std::vector<Motion> motions = gf_motions(object.poses, elevationFt, 2.0);
      landed = landed || gf_landsAndTaxis(motions);
      tookOff = tookOff || gf_pushesBackAndTakesOff(motions);
    }
    return (landed && tookOff) || !orva.running();
  };
  // The last of these events comes about 170 s after the service's start.
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - serviceStart);
  gf_waitUntil(260s - elapsed, events);
  EXPECT_TRUE(landed) << "an arrival lands and taxis";
  EXPECT_TRUE(tookOff) << "a departure pushes back and takes off";
  ASSERT_TRUE(orva.running());

  // The first start scanned the sample packages for its livery list.
  const std::string firstStart = gf_readFileText(logFile);
  EXPECT_NE(firstStart.find("liveries scan automatic starts"), std::string::npos);
  EXPECT_NE(firstStart.find("17 in total"), std::string::npos);
  EXPECT_NE(firstStart.find("liveries scan ends"), std::string::npos);
  const std::set<std::string> titles = lf_scannedTitles(files_.home);
  EXPECT_EQ(titles.size(), 17U);
  std::vector<double> lags;
  for (const auto& [id, object] : trace.objects()) {
    SCOPED_TRACE(object.callsign);
    EXPECT_TRUE(titles.contains(object.title)) << object.title;
    for (const std::string& fault : gf_smoothnessFaults(object)) ADD_FAILURE() << fault;
    if (const auto flight = flights.find(object.callsign); flight != flights.end()) {
      const std::vector<double> found = gf_trackLags(object, *flight->second, serviceOffsetS);
      lags.insert(lags.end(), found.begin(), found.end());
    }
  }
  EXPECT_TRUE(trace.malformed().empty()) << trace.malformed().front();
  ASSERT_GE(lags.size(), 20u) << "poses on the service's tracks";
  EXPECT_GT(lf_median(lags), 20.0);
  EXPECT_LT(lf_median(lags), 45.0);

  // The parked traffic became statics, planned from one parked-traffic request: created one
  // per 500 ms, called by the callsign and "*", parked at their stands, none removed.
  std::vector<const TraceObject*> statics;
  for (const auto& [id, object] : trace.objects())
    if (object.callsign.ends_with("*")) statics.push_back(&object);
  ASSERT_EQ(statics.size(), scenario.parked.size());
  std::sort(statics.begin(), statics.end(),
            [](const TraceObject* a, const TraceObject* b) { return a->createdS < b->createdS; });
  for (size_t i = 1; i < statics.size(); ++i)
    EXPECT_GE(statics[i]->createdS - statics[i - 1]->createdS, 0.49) << statics[i]->callsign;
  for (const TraceObject* object : statics) EXPECT_FALSE(object->removed) << object->callsign;
  for (const ls::ParkedAircraft& parked : scenario.parked)
    EXPECT_NE(firstStart.find(fmt::format("\n{:8}: {:8} parked\n", parked.stand, parked.callsign + "*")),
              std::string::npos)
        << parked.callsign << " at " << parked.stand;
  const std::string requests = gf_readFileText(serviceLog);
  size_t parkedRequests = 0;
  for (size_t at = requests.find(" parkedtraffic "); at != std::string::npos;
       at = requests.find(" parkedtraffic ", at + 1))
    ++parkedRequests;
  EXPECT_EQ(parkedRequests, 1u);

  // The service drops its sessions: 401 ends the run with READER ERROR, and ORVA logs in again.
  const size_t serviceLogBefore = gf_readFileText(serviceLog).size();
  const size_t logBefore = gf_readFileText(logFile).size();
  service.signal(SIGUSR1);
  EXPECT_TRUE(gf_waitUntil(
      60s, [&] { return gf_readFileText(logFile).find("Exiting: READER ERROR", logBefore) != std::string::npos; }));
  EXPECT_TRUE(gf_waitUntil(60s, [&] {
    const std::string text = gf_readFileText(serviceLog);
    const size_t ended = text.find("every session ended", serviceLogBefore);
    return ended != std::string::npos &&
           text.find("/v4/auth HTTP 200 status 200", ended) != std::string::npos;
  })) << "ORVA logs in again after the restart";
  ASSERT_TRUE(orva.running());

  // The close box ends the program.
  uint64_t window = 0;
  ASSERT_TRUE(gf_waitUntil(10s, [&] { return (window = gf_findWindowByTitle("ORVA")) != 0; }));
  const long long closed = gf_systemNowSeconds();
  {
    XEventPlayer player(window);
    ASSERT_TRUE(player.ok());
    player.closeBox();
  }
  const std::optional<int> exitCode = orva.waitFor(60s);
  ASSERT_TRUE(exitCode) << "the program ends after the close box";
  EXPECT_EQ(*exitCode, 0);
  const std::string log = gf_readFileText(logFile);
  lf_expectClosedByTheUser(log, closed, gf_systemNowSeconds());
  EXPECT_GT(log.rfind("Exiting: "), log.rfind("Exiting: READER ERROR"));

  service.signal(SIGTERM);
  EXPECT_EQ(service.waitFor(10s), 0);
}

// TERM to the run script, as a desktop's log-out or `kill` sends it: ORVA closes down as from
// its close box, then the service stops, and no process is left behind. The script runs on a
// build folder of links to the programs under test.
TEST_F(DefaultRunTest, TermToTheRunScriptClosesOrvaAsTheCloseBoxDoes) {
  const fs::path build = folder_ / "build";
  const std::vector<std::pair<fs::path, fs::path>> links{
      {"tools/default_run/orva-default-setup", ORVA_DEFAULT_SETUP},
      {"tools/orva-local-service", ORVA_LOCAL_SERVICE},
      {"shell/orva", ORVA_EXECUTABLE}};
  for (const auto& [link, program] : links) {
    fs::create_directories((build / link).parent_path());
    fs::create_symlink(program, build / link);
  }
  files_.home = build / "home";
  const fs::path logFile = files_.home / "Log.txt";
  // A failed test leaves nothing running either.
  struct Leftovers {
    fs::path under;
    ~Leftovers() {
      for (const auto& [program, pid] : lf_programsUnder(under)) ::kill(pid, SIGKILL);
    }
  } leftovers{build};
  ChildProcess script({"/bin/bash", (sourceFolder / "tools/default_run/run").string(), build.string()},
                      gf_environmentWith({"ORVA_RUN_PORT", "ORVA_LOCAL_SERVICE_KEY"},
                                         {"ORVA_RUN_PORT=" + std::to_string(gf_freePort())}),
                      folder_.path(), build / "run-output.txt");
  // Logged in, and the park airport read: the closing down has a session and a learned file.
  ASSERT_TRUE(gf_waitUntil(90s,
                           [&] {
                             return gf_readFileText(logFile).find("Airport file read from") != std::string::npos ||
                                    !script.running();
                           }) &&
              script.running())
      << gf_readFileText(build / "run-output.txt");

  const std::map<std::string, int> programs = lf_programsUnder(build);
  ASSERT_EQ(programs.size(), 2u) << ::testing::PrintToString(programs);
  for (const auto& [program, pid] : programs) {
    SCOPED_TRACE(program);
    EXPECT_EQ(lf_hasVariable(pid, "ORVA_LOCAL_SERVICE_KEY"), program.ends_with("/orva-local-service"))
        << "the service's key reaches the service alone";
  }

  const long long signalled = gf_systemNowSeconds();
  script.signal(SIGTERM);
  const std::optional<int> exitCode = script.waitFor(20s);
  ASSERT_TRUE(exitCode) << "the script ends within seconds of TERM";
  EXPECT_EQ(*exitCode, 0);
  EXPECT_TRUE(lf_programsUnder(build).empty()) << ::testing::PrintToString(lf_programsUnder(build));
  const std::string log = gf_readFileText(logFile);
  lf_expectClosedByTheUser(log, signalled, gf_systemNowSeconds());
  EXPECT_NE(log.find("'airports/learned/stock/EHAM.xml' saved with", log.rfind("Exiting: ")),
            std::string::npos);
}

}  // namespace
}  // namespace tlx::test
