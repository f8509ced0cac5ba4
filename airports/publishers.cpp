// Publisher detection from folder names and manifest.json.
#include "airports/publishers.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "airports/scan_report.h"
#include "core/text_file.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// The canonical name of the first group with a name found in the text.
std::optional<std::string> lf_publisherNamedIn(std::string_view text) {
  // Groups are searched in their stored order, so a text with names of two groups gets the earlier
  // one. Whichever name of the group matched, its first name is returned.
  for (const auto& group : gf_dbase().publisherGroups) {
    for (const auto& name : group) {
      if (name.empty() || gf_containsNoCase(text, name)) return group.front();
    }
  }
  return std::nullopt;
}

// The manifest of the folder read, when there is one; none when there is none or it is no
// object. *found tells which.
std::optional<ManifestInfo> lf_manifestIn(const fs::path& folder, bool* found) {
  // A manifest that is there but holds no object sets *found and still gives no info. The two
  // callers differ here: the Community lookup stops at such a manifest, the climb through the
  // parents goes on.
  const fs::path manifest = findManifestJson(folder);
  *found = !manifest.empty();
  if (!*found) return std::nullopt;
  addScanMessage(manifest.string() + " found");
  ManifestInfo info = readManifestJson(manifest);
  if (!info.ok) return std::nullopt;
  return info;
}

// The folder two elements below the first "Community" element, or the whole path when it
// lies closer; empty when no element is "Community".
fs::path lf_communityPackageFolder(const fs::path& path) {
  fs::path folder;
  // -1 means "Community" was not met yet; afterwards it counts the elements below it. For
  // "Community/pack/scenery/a.bgl", "pack" makes it 1 and "scenery" 2, so "Community/pack/scenery"
  // is returned.
  int32_t below = -1;
  for (const fs::path& element : path) {
    folder /= element;
    // Tested before the line that sets below to 0, so "Community" itself is not counted. A second
    // element of that name counts like any other.
    if (below >= 0 && ++below == 2) return folder;
    if (below < 0 && element == "Community") below = 0;
  }
  return below >= 0 ? folder : fs::path{};
}

std::optional<ManifestInfo> lf_searchManifest(std::string_view bglPath, const fs::path& packagesFolder) {
  const fs::path path{std::string(bglPath)};
  // Only a quick text test, which "MyCommunityFiles" passes too. The helper compares whole
  // elements and then returns an empty path.
  if (bglPath.find("Community") != std::string_view::npos) {
    const fs::path folder = lf_communityPackageFolder(path);
    if (!folder.empty() && fs::exists(folder)) {
      bool found = false;
      auto info = lf_manifestIn(folder, &found);
      if (found) return info;
    }
  }
  // Normalising both sides makes "a/../b" equal to "b". It works on the text alone and does not
  // resolve links on disk.
  const fs::path bound = packagesFolder.lexically_normal();
  fs::path folder = path.parent_path();
  while (!folder.empty()) {
    // The packages folder itself is not searched. With an empty bound the climb goes on to the
    // root.
    if (!bound.empty() && folder.lexically_normal() == bound) break;
    bool found = false;
    if (auto info = lf_manifestIn(folder, &found)) return info;
    fs::path parent = folder.parent_path();
    // The parent of a root is the root itself, so without this test the loop would not end. A
    // relative path ends by becoming empty instead.
    if (parent == folder) break;  // the root
    folder = std::move(parent);
  }
  return std::nullopt;
}

}  // namespace

// For JSON, empty() is true for null, [] and {}. A number or other non-string value makes get
// raise an exception, which gf_searchManifest catches.
std::string manifestStringOrEmpty(const nlohmann::json& object, std::string_view key) {
  const auto member = object.find(key);
  if (member == object.end() || member->empty()) return {};
  return member->get<std::string>();
}

ManifestInfo readManifestJson(const fs::path& path) {
  std::string text;
  // Joining without line breaks is harmless, as JSON allows no raw line break inside a string and
  // ignores them elsewhere.
  for (const std::string& line : gf_readAllLines(path, 48)) text += line;
  ManifestInfo info;
  // A file without text gives ok = false, where parse would raise an exception.
  if (text.empty()) return info;
  const nlohmann::json value = nlohmann::json::parse(text);
  if (!value.is_object()) return info;
  info.manufacturer = manifestStringOrEmpty(value, "manufacturer");
  info.creator = manifestStringOrEmpty(value, "creator");
  info.title = manifestStringOrEmpty(value, "title");
  // Says only that an object was read; all three texts may still be empty.
  info.ok = true;
  return info;
}

fs::path findManifestJson(const fs::path& folder) {
  if (!fs::is_directory(folder)) return {};
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path& name = entry.path();
    // The match is exact and case-sensitive: "Manifest.json" is passed over.
    if (entry.is_regular_file() && name.stem() == "manifest" && name.extension() == ".json") return name;
  }
  return {};
}

// An exception ends the whole search: after a manifest that does not parse, no higher folder is
// tried.
std::optional<ManifestInfo> gf_searchManifest(std::string_view bglPath, const fs::path& packagesFolder) {
  try {
    return lf_searchManifest(bglPath, packagesFolder);
  } catch (const std::exception& e) {
    addScanMessage(fmt::format("exception in gf_searchManifest: {}", e.what()));
    return std::nullopt;
  }
}

// Tries the cheap sources first: markers in the path, then publisher names in the path, and only
// then the disk for a manifest. Manufacturer and creator are filled only when a manifest was read.
PackagePublisher publisherOfPackage(std::string_view bglPath, const fs::path& packagesFolder) {
  addScanMessage(fmt::format("\nTry to find publisher in: {}", bglPath));
  if (gf_containsNoCase(bglPath, "microsoft-airport") || gf_containsNoCase(bglPath, "asobo-airport")) {
    addScanMessage(fmt::format("from filename => publisher {}", "simaddon"));
    return {"simaddon", {}, {}};
  }
  if (auto publisher = gf_publisherOf(bglPath)) {
    addScanMessage(fmt::format("publisher '{}' found", *publisher));
    return {std::move(*publisher), {}, {}};
  }
  const auto manifest = gf_searchManifest(bglPath, packagesFolder);
  if (!manifest) {
    addScanMessage(fmt::format("{}No publisher found", "===> "));
    return {};
  }
  if (!manifest->manufacturer.empty()) {
    if (auto publisher = lf_publisherNamedIn(manifest->manufacturer)) {
      addScanMessage(fmt::format("from manifest.json: manufacturer '{}' => publisher '{}'",
                                 manifest->manufacturer, *publisher));
      return {std::move(*publisher), manifest->manufacturer, manifest->creator};
    }
  }
  // Reached when the manufacturer is empty or names no known publisher, so the manufacturer takes
  // precedence over the creator.
  if (!manifest->creator.empty()) {
    if (auto publisher = lf_publisherNamedIn(manifest->creator)) {
      addScanMessage(
          fmt::format("from manifest.json: creator '{}' => publisher '{}'", manifest->creator, *publisher));
      return {std::move(*publisher), manifest->manufacturer, manifest->creator};
    }
  }
  addScanMessage(
      fmt::format("no valid info found in manifest about publisher, manufacturer:'{}', creator:'{}' {}",
                  manifest->manufacturer, manifest->creator, bglPath));
  // The publisher stays empty, but the caller still gets the manifest's own names, unlike the case
  // without a manifest.
  return {{}, manifest->manufacturer, manifest->creator};
}

}  // namespace tlx
