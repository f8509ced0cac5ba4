// The manual and automatic package folders of the livery scan.
#include "liveries/package_folders.h"

#include <fmt/format.h>

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "core/log.h"
#include "core/settings_table.h"
#include "core/string_utils.h"
#include "core/user_error.h"
#include "liveries/scan_results.h"
#include "platform/system/utf.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

using FoundLine = fmt::format_string<std::string>;

// An entry name holding one of the markers and no conversion marker.
bool lf_namesPackage(const std::string& name, std::initializer_list<std::string_view> markers) {
  // Tested before the markers, so a name holding both is refused: "aig-aitraffic-oci_CVT_" gives
  // false.
  if (name.find("_CVT_") != std::string::npos) return false;
  for (const std::string_view marker : markers)
    if (name.find(marker) != std::string::npos) return true;
  return false;
}

// Goes through the direct entries of the parent, appends the first folder whose name holds a
// marker and stops there. The order of a directory iteration is unspecified, so of two matching
// folders either may be taken. When none matches, nothing is logged or appended, and the caller
// sees it only by the unchanged list. A parent that cannot be opened raises.
void lf_findPackage(const fs::path& parent, std::initializer_list<std::string_view> markers,
                    FoundLine foundLine, PackageFolderList* folders) {
  for (const fs::directory_entry& entry : fs::directory_iterator(parent)) {
    if (!lf_namesPackage(entry.path().filename().string(), markers)) continue;
    // A zip or a note named like the package must not hide its folder.
    std::error_code error;
    // With the error code a failed test answers false instead of raising, so the search goes on
    // with the next entry.
    if (!entry.is_directory(error)) continue;
    gf_logAndFlush(foundLine, gf_narrowPathText(entry.path()));
    folders->push_back(entry.path());
    return;
  }
}

using PackageFinder = void (*)(const fs::path&, PackageFolderList*);

// The finder of a label of AI_PACKAGE_SELECTOR.
PackageFinder lf_finderOf(std::string_view label) {
  static constexpr std::array<std::pair<std::string_view, PackageFinder>, 4> finders{
      {{"AIG", &autoScanAig},
       {"FSLTL", &autoScanFsltl},
       {"JF", &autoScanJustFlight},
       {"MTL", &autoScanIvaoMtl}}};
  for (const auto& [name, finder] : finders)
    if (name == label) return finder;
  // Reached by a label that equals no name of the table, letter case included; a new label in the
  // selector's values therefore needs an entry above.
  throw std::runtime_error(fmt::format("{} not set", AI_PACKAGE_SELECTOR.name));
}

}  // namespace

// Appends the folders in the order of liveryFolderParameters and ignores unset ones. The first bad
// value raises, with the folders before it already in the list. A path that names a file passes
// here and is skipped later by the scan, with a log line.
void collectManualLiveryFolders(PackageFolderList* folders) {
  for (const StringParameter* setting : liveryFolderParameters) {
    const std::string value = setting->value();
    if (value.empty()) continue;
    utf8_to_wide(value);  // raises for a value that is not UTF-8
    const fs::path path(value);
    std::error_code error;
    // The overload with an error code does not raise for the path, so one that cannot be examined
    // ends in the same user error as a missing one.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
      gf_logError("{}: '{}' does not exist", setting->name, value);
      throw UserErrorException(
          243,
          fmt::format("the path pointed to by parameter '{}' does not exist, see Log.txt!", setting->name));
    }
    folders->push_back(path);
  }
}

void autoScanAig(const fs::path& parent, PackageFolderList* folders) {
  lf_findPackage(parent, {"aig-aitraffic-oci"}, "Automatic AIG scan found folder: '{}'", folders);
}

void autoScanFsltl(const fs::path& parent, PackageFolderList* folders) {
  lf_findPackage(parent, {"fsltl-traffic-base"}, "Automatic FSLTL scan found folder: '{}'", folders);
}

void autoScanIvaoMtl(const fs::path& parent, PackageFolderList* folders) {
  lf_findPackage(parent, {"IVAO_MTL"}, "Automatic IVAO_MTL scan found folder: '{}'", folders);
}

void autoScanJustFlight(const fs::path& parent, PackageFolderList* folders) {
  // The two names are alternatives within one search, so at most one folder is appended.
  lf_findPackage(parent, {"justflight-aircraft-traffic-fleet", "justflight-fstraffic-module"},
                 "Automatic JF scan found folder: '{}'", folders);
}

void autoScanUserAiTraffic(const fs::path& parent, PackageFolderList* folders) {
  lf_findPackage(parent, {"user-aitraffic"}, "Automatic user-aitraffic scan found folder: '{}'", folders);
}

void runAutomaticPackageScans(const fs::path& community, PackageFolderList* folders) {
  // No value means that no allowed value is selected; raising here keeps the lookup below from
  // using a missing index.
  const std::optional<int32_t> index = AI_PACKAGE_SELECTOR.currentIndex();
  if (!index) throw std::runtime_error(fmt::format("{} not set", AI_PACKAGE_SELECTOR.name));
  // Each allowed value spells its order: the package labels joined by ", ".
  const std::string& order = AI_PACKAGE_SELECTOR.allowedValues.at(static_cast<size_t>(*index));
  // For "AIG, FSLTL", 10 characters long, the first separator is at 3, which gives "AIG" and the
  // next start 5. No further separator is found, so the end becomes 10, which gives "FSLTL", and
  // start 12 ends the loop. An empty value still makes one pass, whose empty label makes
  // lf_finderOf raise.
  for (size_t start = 0; start <= order.size();) {
    const size_t end = std::min(order.find(", ", start), order.size());
    lf_finderOf(std::string_view(order).substr(start, end - start))(community, folders);
    start = end + 2;
  }
  // Runs for every selection and last, so this folder follows the selected packages in the list
  // and in the numbering of the scan.
  autoScanUserAiTraffic(community, folders);
}

}  // namespace tlx
