// Folder clean-ups, entry counts and the listing of stand files.
#include "core/folder_files.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "core/log.h"

namespace tlx {
namespace fs = std::filesystem;
namespace {

bool lf_hasXmlExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension == ".XML";
}

// Characters, not bytes, of a UTF-8 name.
size_t lf_characterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Removes the entries of the folder that `wanted` picks. The entries are listed first, so
// that the removals do not disturb the listing.
template <typename Pick>
void lf_removeEntries(const fs::path& folder, const char* caller, Pick wanted) {
  try {
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (wanted(entry.path())) doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) fs::remove(path);
  } catch (const std::exception& e) {
    gf_logError("{} exception: {}", caller, e.what());
  }
}

}  // namespace

void gf_removeFilesFromDirectory(const fs::path& folder) {
  lf_removeEntries(folder, "gf_removeFilesFromDirectory", [](const fs::path&) { return true; });
}

void gf_removeXMLFilesFromDirectory(const fs::path& folder) {
  lf_removeEntries(folder, "gf_removeXMLFilesFromDirectory", lf_hasXmlExtension);
}

int64_t gf_countDirectoryEntries(const fs::path& folder) {
  if (!fs::exists(folder)) return 0;
  const auto entries = fs::directory_iterator(folder);
  return std::distance(fs::begin(entries), fs::end(entries));
}

std::vector<std::string> gf_listXmlStems(const fs::path& folder) {
  std::vector<std::string> stems;
  if (!fs::exists(folder)) return stems;
  stems.reserve(512);
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || !lf_hasXmlExtension(entry.path())) continue;
    std::string stem = entry.path().stem().string();
    if (lf_characterCount(stem) == 4) stems.push_back(std::move(stem));
  }
  return stems;
}

}  // namespace tlx
