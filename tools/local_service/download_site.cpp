// The download site's route: files of a folder below /downloads/.
#include "tools/local_service/download_site.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace tlx::local_service {
namespace {

// The file below the folder that the request path names; nothing for a path that could
// leave the folder.
std::optional<std::filesystem::path> lf_siteFile(const std::filesystem::path& folder, std::string_view path) {
  // The prefix is cut off, and the rest is checked part by part before it is joined to the folder.
  if (!path.starts_with(kDownloadsPath)) return std::nullopt;
  path.remove_prefix(kDownloadsPath.size());
  std::filesystem::path file = folder;
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // An empty part arises from a doubled or trailing slash, or from nothing after the prefix;
    // "a//b" and "a/" are both refused.
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) {
      return std::nullopt;
    }
    file /= std::filesystem::path(std::string(part));
    if (slash == std::string_view::npos) return file;
    path.remove_prefix(slash + 1);
  }
}

Reply lf_serveFile(const std::filesystem::path& folder, const ReceivedRequest& request) {
  const auto file = lf_siteFile(folder, request.path);
  std::error_code ec;
  // A refused path, a missing file and a folder get the same 404. With the error code passed, a
  // failed lookup counts as no file instead of throwing.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return {404, "not found", "text/plain"};
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  // Tests the input stream, not body: an empty file sets the fail bit on body alone and is still
  // answered with 200.
  if (!in) return {500, "cannot read", "text/plain"};
  const bool json = file->extension() == ".json";
  const bool xml = file->extension() == ".xml";
  return {200, body.str(), json ? "application/json" : xml ? "application/xml" : "application/octet-stream"};
}

}  // namespace

// The handler captures its own copy of the folder path, so the route does not depend on the
// argument's lifetime.
std::vector<Route> gf_downloadSiteRoutes(const std::filesystem::path& siteFolder) {
  return {Route{"GET", std::string(kDownloadsPath),
                [siteFolder](const ReceivedRequest& request) { return lf_serveFile(siteFolder, request); },
                nullptr, true}};
}

}  // namespace tlx::local_service
