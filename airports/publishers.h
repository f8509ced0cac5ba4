// The publisher of the scenery package that a BGL file belongs to: "simaddon" for the
// simulator maker's own airport packages, a known publisher's canonical name from the
// package's folder names or from its manifest.json, or none. Every step leaves a line in
// the scan report.
//
// The manifest search never looks above the packages folder being scanned: a manifest.json
// there belongs to no package. Manifest texts are only stored, never used in paths.
// Threads: the scan workers; no state between calls. Reads the aircraft database's
// publisher groups, which do not change during a scan.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tlx {

struct ManifestInfo {
  std::string manufacturer;
  std::string creator;
  std::string title;
  bool ok = false;  // the file parsed as a JSON object
};

struct PackagePublisher {
  std::string publisher;  // "simaddon", a canonical publisher name, or empty
  std::string manufacturer;
  std::string creator;
};

// packagesFolder bounds the manifest search; empty: the walk goes up to the root.
PackagePublisher publisherOfPackage(std::string_view bglPath, const std::filesystem::path& packagesFolder);

// The package's manifest, first in the folder two levels below "Community", then from the
// file's folder upward (below packagesFolder). None when no manifest reads as an object,
// or on an error, with the message "exception in gf_searchManifest: {}".
std::optional<ManifestInfo> gf_searchManifest(std::string_view bglPath,
                                              const std::filesystem::path& packagesFolder);

// The first regular file "manifest.json" of the folder; empty when none or no folder.
// Raises std::filesystem::filesystem_error for a failing status query or listing.
std::filesystem::path findManifestJson(const std::filesystem::path& folder);

// The manifest's manufacturer, creator and title. Raises the JSON library's errors for a
// text that does not parse and for a field that is no string.
ManifestInfo readManifestJson(const std::filesystem::path& path);

// The member as a string; empty when missing, null, or an empty object or array.
std::string manifestStringOrEmpty(const nlohmann::json& object, std::string_view key);

}  // namespace tlx
