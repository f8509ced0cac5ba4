// orva-default-setup: fills the working folder of the default run (see default_setup.h).
//
//   ORVA_LOCAL_SERVICE_KEY=<key> orva-default-setup DATA_FOLDER HOME_FOLDER PORT
//
// Prints the environment for ORVA, one NAME=value a line, and then the service's files as
// CERT=, KEY= and SCENARIO= lines, for the script that starts both. The key comes from the
// environment, as the local service takes it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/default_run/default_setup.h"

int main(int argc, char** argv) {
  const char* key = std::getenv("ORVA_LOCAL_SERVICE_KEY");
  if (argc != 4 || key == nullptr || *key == '\0') {
    std::fprintf(stderr,
                 "usage: ORVA_LOCAL_SERVICE_KEY=<key> orva-default-setup DATA_FOLDER HOME_FOLDER PORT\n");
    return 2;
  }
  try {
    tlx::DefaultRunOptions options;
    options.dataFolder = argv[1];
    options.home = argv[2];
    options.port = std::stoi(argv[3]);
    options.accountKey = key;
    const tlx::DefaultRunFiles files = tlx::gf_setUpDefaultRun(options);
    for (const std::string& entry : tlx::gf_defaultRunEnvironment(files)) std::printf("%s\n", entry.c_str());
    std::printf("CERT=%s\nKEY=%s\nSCENARIO=%s\n", files.certFile.c_str(), files.keyFile.c_str(),
                files.trafficScenario.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orva-default-setup: %s\n", e.what());
    return 1;
  }
  return 0;
}
