// The set-up of the default run's working folder.
#include "tools/default_run/default_setup.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "tools/data_file_writer.h"
#include "tools/test_tls/test_tls.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Builds the home folder that the default run starts from and returns the paths its two programs
// need. gf_setUpDefaultRun checks the options, makes the folders, then adds the TLS files, the
// enciphered reference data and the sample packages; parameters.xml comes last, as it names the CA
// file and the packages folder made before it. Each step throws on failure, so a later step can
// count on the earlier ones. gf_defaultRunEnvironment turns the returned paths into environment
// entries and touches no file.
std::string lf_readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder that already exists is no error, so the set-up can run again on the same home. The
// is_directory test rejects a path that exists as something else.
void lf_makeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder))
    throw std::runtime_error(
        fmt::format("cannot create the folder {}: {}", folder.string(), error.message()));
}

// Sets the value of every row of the name, appending one when there is none.
void lf_setRow(pugi::xml_node* parameters, std::string_view name, const std::string& value) {
  // The loop goes on after a match: with the name in two rows both get the value, so a reader
  // finds the same one whichever row it takes.
  bool found = false;
  for (pugi::xml_node row : parameters->children("parameter")) {
    if (std::string_view(row.attribute("name").as_string()) != name) continue;
    pugi::xml_attribute attribute = row.attribute("value");
    if (!attribute) attribute = row.append_attribute("value");
    attribute.set_value(value.c_str());
    found = true;
  }
  if (found) return;
  pugi::xml_node row = parameters->append_child("parameter");
  row.append_attribute("name").set_value(std::string(name).c_str());
  row.append_attribute("value").set_value(value.c_str());
}

// parameters.xml holds the account key: written owner-only, through a temporary file.
void lf_writeParameters(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& rows) {
  pugi::xml_document document;
  // A file that does not parse (or holds no parameters) is started afresh.
  if (!document.load_file(path.c_str()) || !document.child("root").child("parameters")) document.reset();
  // After a reset neither node exists and both are appended. Otherwise the loaded nodes are used,
  // which keeps the rows this run does not set.
  pugi::xml_node root = document.child("root") ? document.child("root") : document.append_child("root");
  pugi::xml_node parameters =
      root.child("parameters") ? root.child("parameters") : root.append_child("parameters");
  for (const auto& [name, value] : rows) lf_setRow(&parameters, name, value);

  // The temporary file lies beside the target, so the rename stays within one file system and
  // replaces the old file in one step.
  fs::path temporary = path;
  temporary += ".tmp";
  {
    // The file is created empty and closed first, so that its mode can be narrowed before the
    // account key is written into it.
    std::ofstream create(temporary, std::ios::binary | std::ios::trunc);
    if (!create) throw std::runtime_error("cannot write " + temporary.string());
  }
  ::chmod(temporary.c_str(), S_IRUSR | S_IWUSR);
  // Saving reopens the existing file and truncates it, which leaves the owner-only mode as it was
  // set.
  if (!document.save_file(temporary.c_str(), "  ", pugi::format_default, pugi::encoding_utf8))
    throw std::runtime_error("cannot write " + temporary.string());
  std::error_code error;
  // The new file brings its own mode along, so a looser mode on the old parameters.xml does not
  // survive.
  fs::rename(temporary, path, error);
  if (error) throw std::runtime_error(fmt::format("cannot replace {}: {}", path.string(), error.message()));
}

}  // namespace

DefaultRunFiles gf_setUpDefaultRun(const DefaultRunOptions& options) {
  // Both checks come before the first change on disk: a bad option leaves the home folder as it
  // was.
  if (options.accountKey.empty()) throw std::runtime_error("the local service's account key is empty");
  if (options.port < 1 || options.port > 65535) throw std::runtime_error("the port is out of range");
  // Absolute paths keep their meaning for programs that start in another working folder; the
  // returned and the stored paths are built on these two.
  const fs::path data = fs::absolute(options.dataFolder);
  DefaultRunFiles files;
  files.home = fs::absolute(options.home).lexically_normal();
  const fs::path& home = files.home;

  const fs::path packages = home / "packages";
  for (const fs::path& folder : {home / "docs", packages / "Community", packages / "Official", home / "input",
                                 home / "output", home / "tls", home / "config" / "ORVA", home / "runtime"})
    lf_makeFolder(folder);
  files.runtimeFolder = home / "runtime";
  ::chmod(files.runtimeFolder.c_str(), S_IRWXU);  // as the system's own runtime folder
  files.configHome = home / "config";
  files.parametersFile = files.configHome / "ORVA" / "parameters.xml";

  // Needs the tls folder made above, and must precede the parameters, whose CA_BUNDLE row takes
  // caFile.
  const test::TestTlsFiles tls = test::gf_makeTestTls(home / "tls");
  files.caFile = tls.caFile;
  files.certFile = tls.certFile;
  files.keyFile = tls.keyFile;

  // Each source is read whole before its target is written, so a missing XML file raises without
  // touching the matching .enc file.
  gf_writeDataFile(home / "input" / "dbase.enc", lf_readText(data / "dbase.xml"));
  gf_writeDataFile(home / "input" / "airports.enc", lf_readText(data / "airports.xml"));
  gf_writeDataFile(home / "input" / "AIG-regcodes.enc", lf_readText(data / "AIG-regcodes.xml"));
  // The sample AI packages, which the first start scans for its livery list.
  std::error_code copied;
  // Merges into the existing tree: files of the same name are replaced, while packages that were
  // added to the home folder stay.
  fs::copy(data / "packages", packages, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
           copied);
  if (copied)
    throw std::runtime_error(
        fmt::format("cannot copy the sample packages to {}: {}", packages.string(), copied.message()));

  // The scenarios are used where they lie in the data folder, not copied. The trace file is only
  // named here, not created.
  files.trafficScenario = data / "traffic.json";
  files.emulatorScenario = data / "emulator.json";
  files.traceFile = home / "sim-trace.txt";
  if (!fs::is_regular_file(files.trafficScenario) || !fs::is_regular_file(files.emulatorScenario))
    throw std::runtime_error("no traffic.json or emulator.json in " + data.string());

  const std::string site = fmt::format("https://127.0.0.1:{}", options.port);
  lf_writeParameters(files.parametersFile, {
                                               {"MSFS_INSTALL_PATH", packages.string()},
                                               {"SIM_CHOICE", "MSFS 2020"},
                                               // Freshly installed packages are scanned.
                                               {"SCAN_LIVERIES", "true"},
                                               {"SCAN_AIRPORTS", "false"},
                                               {"AUTO_RANGE", "true"},
                                               {"TRAFFIC_SERVICE_URL", site},
                                               {"DOWNLOAD_SITE_URL", site},
                                               {"CA_BUNDLE", files.caFile.string()},
                                               {"RT_LICENSE", options.accountKey},
                                               // As published in tools/download_site/versions.json,
                                               // so that the update check finds all up to date.
                                               {"AIRPORTS_VERSION", defaultRunDataVersion},
                                               {"AIG_VERSION", defaultRunDataVersion},
                                               {"DBASE_VERSION", defaultRunDataVersion},
                                               {"LIV_SCAN_VERSION", defaultRunDataVersion},
                                               {"ADDONS_SCAN_VERSION", defaultRunDataVersion},
                                               {"MYSIMADDON24_VERSION", defaultRunDataVersion},
                                           });
  return files;
}

// The paths go in unchanged, so they are absolute only because gf_setUpDefaultRun made them so.
std::vector<std::string> gf_defaultRunEnvironment(const DefaultRunFiles& files) {
  return {"XDG_CONFIG_HOME=" + files.configHome.string(), "XDG_RUNTIME_DIR=" + files.runtimeFolder.string(),
          "ORVA_SIM_SCENARIO=" + files.emulatorScenario.string(),
          "ORVA_SIM_TRACE=" + files.traceFile.string()};
}

}  // namespace tlx
