// Test helper: the maker's download site on loopback, serving the files of a temporary
// site folder over HTTPS with a throw-away CA that the returned DownloadSite trusts.
// Header-only: a test program that includes it links orva_local_service, orva_test_tls and
// refdata.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "refdata/download.h"
#include "tests/support/temp_folder.h"
#include "tools/local_service/download_site.h"
#include "tools/local_service/local_server.h"
#include "tools/test_tls/test_tls.h"

namespace tlx::test {

class LocalSite {
 public:
  LocalSite()
      : tls_(gf_makeTestTls(folder_.path())),
        server_(local_service::ServerConfig{tls_.certFile, tls_.keyFile, 0}) {
    std::filesystem::create_directories(siteFolder());
    server_.addRoutes(local_service::gf_downloadSiteRoutes(siteFolder()));
    server_.start();
  }

  std::filesystem::path siteFolder() const { return folder_ / "site"; }

  // Writes a file of the site: path relative to the site's /downloads/ folder.
  void put(const std::filesystem::path& path, std::string_view bytes) const {
    std::filesystem::create_directories((siteFolder() / path).parent_path());
    writeFile(siteFolder() / path, bytes);
  }

  // The address of a site path: "https://127.0.0.1:<port>/downloads/" + path.
  std::string url(std::string_view path) const {
    return server_.baseUrl() + "/downloads/" + std::string(path);
  }

  DownloadSite site() const {
    DownloadSite site;
    site.siteUrl = server_.baseUrl();
    site.caBundle = tls_.caFile;
    return site;
  }

  local_service::LocalServer& server() { return server_; }
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  TestTlsFiles tls_;
  local_service::LocalServer server_;
};

}  // namespace tlx::test
