// Fixture of the update tests: the settings at their defaults with the headless window, the
// local download site that the settings point at, a fake desktop opener, and helpers that
// put versions.json and zips on the site.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "platform/zip/zip_archive.h"
#include "tests/core/settings_fixture.h"
#include "tests/support/fake_opener.h"
#include "tests/support/local_site.h"

namespace tlx::test {

using ZipContent = std::vector<std::pair<std::string, std::string>>;  // entry name, bytes

// A zip of the entries at the path.
inline void writeZip(const std::filesystem::path& path, const ZipContent& entries) {
  std::filesystem::create_directories(path.parent_path());
  ZipWriter zip(path);
  ASSERT_TRUE(zip.isOpen()) << zip.openError();
  for (const auto& [name, bytes] : entries) ASSERT_TRUE(zip.addData(name, bytes)) << name;
  ASSERT_TRUE(zip.close());
}

// A versions.json item.
inline std::string versionItem(std::string_view name, int major, int minor, int patch) {
  return fmt::format(R"("{}": {{"major": {}, "minor": {}, "patch": {}}})", name, major, minor, patch);
}

class UpdateTest : public SettingsTest {
 protected:
  UpdateTest() {
    DOWNLOAD_SITE_URL.set(site_.site().siteUrl);
    CA_BUNDLE.set(site_.site().caBundle.string());
    msfs2020Selected = true;
    std::filesystem::create_directories("input");
  }
  ~UpdateTest() override { msfs2020Selected = true; }

  void putVersions(const std::vector<std::string>& items) const {
    std::string text = "{";
    for (const std::string& item : items) text += (text.size() > 1 ? ", " : "") + item;
    site_.put("versions.json", text + "}");
  }
  void putZip(const std::filesystem::path& sitePath, const ZipContent& entries) const {
    writeZip(site_.siteFolder() / sitePath, entries);
  }
  // The requests the site received for a path below /downloads/.
  size_t requests(std::string_view path) {
    return site_.server().received("/downloads/" + std::string(path)).size();
  }
  std::vector<std::string> linesStartingWith(std::string_view start) const {
    std::vector<std::string> found;
    for (const std::string& line : logLines())
      if (line.starts_with(start)) found.push_back(line);
    return found;
  }
  std::vector<std::string> linesContaining(std::string_view text) const {
    std::vector<std::string> found;
    for (const std::string& line : logLines())
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }
  static size_t entryCount(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  LocalSite site_;
  FakeOpener opener_;
};

}  // namespace tlx::test
