// The working folder of the default run (`make run`, the end-to-end test): ORVA with its
// emulated simulator and the local live-traffic service on this machine, no account needed.
//
// Use: gf_setUpDefaultRun(options) once before the service and ORVA start; then start
// orva-local-service with the returned TLS files, the data folder's traffic.json and
// tools/download_site, and ORVA in the home folder with gf_defaultRunEnvironment.
// Every call renews the TLS files and the reference data and keeps the settings the user
// changed in parameters.xml (only the rows this run needs are set). Any thread; one call at
// a time per home folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tlx {

// The version of every data file, scan and pack that the default run's site publishes in
// tools/download_site/versions.json and the set-up stores, so that its update check downloads
// nothing.
inline constexpr const char* defaultRunDataVersion = "1.0.0";

struct DefaultRunOptions {
  std::filesystem::path dataFolder;  // tools/default_run: the XML sources and the scenarios
  std::filesystem::path home;        // the working folder to fill (made when missing)
  int port = 18443;                  // the local service's port on 127.0.0.1
  std::string accountKey;            // the local service's key, stored as RT_LICENSE
};

struct DefaultRunFiles {
  std::filesystem::path home;      // absolute
  std::filesystem::path caFile;    // trusted by ORVA (CA_BUNDLE)
  std::filesystem::path certFile;  // the local service's certificate and key
  std::filesystem::path keyFile;
  std::filesystem::path trafficScenario;   // for orva-local-service --scenario
  std::filesystem::path emulatorScenario;  // ORVA_SIM_SCENARIO
  std::filesystem::path traceFile;         // ORVA_SIM_TRACE
  std::filesystem::path configHome;        // XDG_CONFIG_HOME
  std::filesystem::path runtimeFolder;     // XDG_RUNTIME_DIR (owner-only)
  std::filesystem::path parametersFile;
};

// Fills the home folder: docs; packages/Community (with the sample AI packages of the data
// folder's packages/Community) and packages/Official as the install path; input/dbase.enc,
// input/airports.enc and input/AIG-regcodes.enc enciphered with the data-file key; fresh TLS
// files in tls/; config/ORVA/parameters.xml (owner-only) with the service, download site, CA
// bundle, account key and version rows and SCAN_LIVERIES on, so that ORVA's start writes
// output/LiveriesScanned.xml from the sample packages. Raises
// std::runtime_error naming what failed (also for an empty key or a port out of range).
DefaultRunFiles gf_setUpDefaultRun(const DefaultRunOptions& options);

// "NAME=value" entries for ORVA's environment: XDG_CONFIG_HOME, XDG_RUNTIME_DIR,
// ORVA_SIM_SCENARIO and ORVA_SIM_TRACE.
std::vector<std::string> gf_defaultRunEnvironment(const DefaultRunFiles& files);

}  // namespace tlx
