// The download site's route: files of the site folder below /downloads/, nothing outside it.
#include "tools/local_service/download_site.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/tools/https_client.h"
#include "tools/test_tls/test_tls.h"

namespace tlx::local_service {
namespace {

// Serves a temporary site folder from a real HTTPS server on a free port and compares status and
// body of what a client gets. The members are declared in the order they depend on each other: the
// folder holds the certificate files, and the server is built from their paths.
class DownloadSiteTest : public ::testing::Test {
 protected:
  DownloadSiteTest()
      : tls_(test::gf_makeTestTls(folder_.path())), server_(ServerConfig{tls_.certFile, tls_.keyFile, 0}) {
    std::filesystem::create_directories(folder_ / "site/MSFS/archive/thirdparty/Some Publisher");
    test::writeFile(folder_ / "site/versions.json", "{}");
    test::writeFile(folder_ / "site/MSFS/archive/thirdparty/Some Publisher/EGLL.xml", "<root/>");
    // Lies beside the site folder, so a path that did climb out would find a real file instead of
    // passing as merely missing.
    test::writeFile(folder_ / "secret.txt", "outside");
    server_.addRoutes(gf_downloadSiteRoutes(folder_ / "site"));
    server_.start();
  }

  test::HttpsResult get(const std::string& path) {
    return test::gf_https(test::HttpsRequest{server_.baseUrl() + path, "", "GET", tls_.caFile});
  }

  test::TempFolder folder_;
  test::TestTlsFiles tls_;
  LocalServer server_;
};

TEST_F(DownloadSiteTest, ServesTheFilesOfTheSiteFolder) {
  const auto versions = get("/downloads/versions.json");
  EXPECT_EQ(versions.httpStatus, 200);
  EXPECT_EQ(versions.body, "{}");
  // The escaped blank names the folder with a blank, as a web server decodes it.
  const auto stands = get("/downloads/MSFS/archive/thirdparty/Some%20Publisher/EGLL.xml");
  EXPECT_EQ(stands.httpStatus, 200);
  EXPECT_EQ(stands.body, "<root/>");
}

TEST_F(DownloadSiteTest, AnswersNotFoundForMissingFilesFoldersAndEscapes) {
  // Both climbing paths lead to secret.txt, the second with its dots escaped as %2E. The last two
  // name versions.json, which exists, but with a doubled slash or without /downloads/.
  for (const char* path :
       {"/downloads/missing.xml", "/downloads/MSFS", "/downloads/", "/downloads/../secret.txt",
        "/downloads/MSFS/%2E%2E/%2E%2E/secret.txt", "/downloads//versions.json", "/versions.json"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get(path).httpStatus, 404);
  }
}

}  // namespace
}  // namespace tlx::local_service
