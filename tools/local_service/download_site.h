// The maker's download site, served from a folder: GET /downloads/<path> answers the file
// <site folder>/<path> (versions.json, 11/dbase.enc, MSFS/archive/stock/EHAM.xml, ...).
//
// Use: server.addRoutes(gf_downloadSiteRoutes(siteFolder)); faults for one file are
// scripted on its full path ("/downloads/MSFS/archive/stock/EHAM.xml").
// The path arrives decoded ("%20" is a blank), as a web server takes it. A path with an
// empty, "." or ".." part, or one naming no regular file, answers 404. Files are read
// when asked for, so a test may change the folder while the server runs.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/local_service/local_server.h"

namespace tlx::local_service {

inline constexpr std::string_view kDownloadsPath = "/downloads/";

std::vector<Route> gf_downloadSiteRoutes(const std::filesystem::path& siteFolder);

}  // namespace tlx::local_service
