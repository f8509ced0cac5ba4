// orva-local-service: the local live-traffic service as a program, for runs of ORVA
// against a scenario on this machine.
//
//   ORVA_LOCAL_SERVICE_KEY=<account key> orva-local-service --port 8443
//       --cert server.pem --key server.key [--scenario traffic.json] [--site tools/download_site]
//
// Serves https://127.0.0.1:<port>/v4/... until SIGINT or SIGTERM. SIGUSR1 ends every open
// session (the service's answer to their requests is then 401, as when the real service drops
// its sessions), so that a client's handling of it can be tried; new log-ins work as before.
// Without --scenario it serves the built-in traffic around Amsterdam. With --site it also
// serves that folder as the maker's download site below /downloads/. The account key comes
// from the environment so that it shows neither in the process list nor in a file of ours.
// One line per request on standard output: time, method, path, HTTP and service status
// (never bodies: they hold the key and the session GUID).
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/local_service/download_site.h"
#include "tools/local_service/local_server.h"
#include "tools/local_service/scenario.h"
#include "tools/local_service/traffic_service.h"

namespace {

namespace ls = tlx::local_service;

struct Options {
  int port = 0;
  std::filesystem::path cert;
  std::filesystem::path key;
  std::filesystem::path scenario;
  std::filesystem::path site;
};

constexpr const char* usage =
    "usage: ORVA_LOCAL_SERVICE_KEY=<key> orva-local-service --port N --cert FILE --key FILE [--scenario "
    "FILE] [--site FOLDER]\n";

bool lf_parseArguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (name == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value, &end, 10);
      if (*end != '\0' || port < 1 || port > 65535) return false;
      options->port = static_cast<int>(port);
    } else if (name == "--cert") {
      options->cert = value;
    } else if (name == "--key") {
      options->key = value;
    } else if (name == "--scenario") {
      options->scenario = value;
    } else if (name == "--site") {
      options->site = value;
    } else {
      return false;
    }
  }
  return options->port > 0 && !options->cert.empty() && !options->key.empty();
}

double lf_nowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!lf_parseArguments(argc, argv, &options)) {
    fmt::print(stderr, "{}", usage);
    return 2;
  }
  const char* key = std::getenv("ORVA_LOCAL_SERVICE_KEY");
  if (key == nullptr || *key == '\0') {
    fmt::print(stderr, "orva-local-service: set the account key in ORVA_LOCAL_SERVICE_KEY\n{}", usage);
    return 2;
  }
  // Block the signals before any thread starts, so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    const double epoch = lf_nowSeconds();
    ls::Scenario scenario = options.scenario.empty() ? ls::gf_exampleScenario(epoch)
                                                     : ls::gf_readScenarioFile(options.scenario, epoch);
    ls::TrafficServiceConfig config;
    config.accountKey = key;
    ls::TrafficService service(std::move(config));
    service.setScenario(std::move(scenario));
    // A long run keeps only the latest requests in memory.
    ls::LocalServer server(ls::ServerConfig{options.cert, options.key, options.port, 100});
    server.addRoutes(service.routes());
    if (!options.site.empty()) server.addRoutes(ls::gf_downloadSiteRoutes(options.site));
    server.setRequestObserver([](const ls::ReceivedRequest& request) {
      const auto now = std::chrono::system_clock::now();
      const nlohmann::json reply = nlohmann::json::parse(request.reply, nullptr, false);
      const std::string status = reply.is_object() && reply.contains("status") ? reply["status"].dump() : "-";
      // The query type tells live from parked traffic requests, which share one path.
      std::string query;
      for (const auto& [name, value] : request.form)
        if (name == "querytype") query = " " + value;
      fmt::print("{:%H:%M:%S} {} {}{} HTTP {} status {}\n",
                 fmt::gmtime(std::chrono::system_clock::to_time_t(now)), request.method, request.path, query,
                 request.httpStatus, status);
      std::fflush(stdout);
    });
    server.start();
    fmt::print("orva-local-service: serving {}\n", server.baseUrl());
    std::fflush(stdout);
    int signal = 0;
    while (sigwait(&signals, &signal) == 0 && signal == SIGUSR1) {
      service.endSessions();
      fmt::print("orva-local-service: every session ended\n");
      std::fflush(stdout);
    }
    server.stop();
  } catch (const std::exception& e) {
    fmt::print(stderr, "orva-local-service: {}\n", e.what());
    return 1;
  }
  return 0;
}
