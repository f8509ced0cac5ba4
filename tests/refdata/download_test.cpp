// Downloads from the local HTTPS download site: whole files only, failures that keep the
// previous file, time-outs, stop requests, and TLS verification against the test CA.
#include "refdata/download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/run_state.h"
#include "tests/support/local_site.h"
#include "tests/support/log_capture.h"
#include "tools/test_tls/test_tls.h"

namespace tlx {
namespace {

using namespace std::chrono_literals;
using local_service::Fault;

// Each test runs a download from a local HTTPS server that signs with its own test CA, then checks
// the returned flag, the target file, the captured log lines and often the requests the server
// received. Faults are scripted on the server before the download starts, and client settings are
// changed on a copy of the site description. The target lies in the log's folder, so counting that
// folder's entries also reveals leftover files. A stop request outlives the call that raises it,
// so the fixture's destructor clears it for the next test.
class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() { site_.put("data/stands.xml", "<root/>\n"); }
  ~DownloadTest() override { gf_resetStopRequest(); }

  std::filesystem::path target() const { return log_.folder() / "stands.xml"; }

  // The log lines that begin with the text.
  std::vector<std::string> linesStartingWith(std::string_view start) const {
    std::vector<std::string> found;
    for (const std::string& line : log_.lines()) {
      if (line.starts_with(start)) found.push_back(line);
    }
    return found;
  }

  // The local site as a client sees it that trusts another CA than the one that signed it.
  DownloadSite siteTrustingAnotherCa() {
    // The site is changed as a local copy, so site_ itself keeps trusting the right CA.
    DownloadSite site = site_.site();
    // The second CA is created in otherCaFolder_, a member, so the bundle file still exists while
    // the download reads it.
    site.caBundle = test::gf_makeTestTls(otherCaFolder_.path()).caFile;
    return site;
  }

  test::LogCapture log_;
  test::LocalSite site_;
  test::TempFolder otherCaFolder_;
};

TEST_F(DownloadTest, WholeFileArrivesWithTheProgramsUserAgent) {
  ASSERT_TRUE(gf_downloadToFile(site_.url("data/stands.xml"), target(), false, site_.site()));
  EXPECT_EQ(test::readFile(target()), "<root/>\n");
  const auto requests = site_.server().received("/downloads/data/stands.xml");
  // Must be fatal on failure, since the next lines index the first element.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].userAgent, "ORVA");
  // Nothing but the target is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(log_.folder().path()), {}), 2);  // + Log.txt
}

TEST_F(DownloadTest, HttpErrorLeavesNoFileAndLogsLibcurlsText) {
  EXPECT_FALSE(gf_downloadToFile(site_.url("data/missing.xml"), target(), false, site_.site()));
  EXPECT_FALSE(std::filesystem::exists(target()));
  // Comparing the whole list checks the wording and also that the error is logged exactly once.
  EXPECT_EQ(linesStartingWith("Download error: "),
            std::vector<std::string>{"Download error: 'HTTP response code said error' for " +
                                     site_.url("data/missing.xml")});
}

// Each failure keeps what the target held before: the previous download is not destroyed.
TEST_F(DownloadTest, FailuresKeepThePreviousFile) {
  const std::string path = "/downloads/data/stands.xml";
  struct Case {
    const char* why;
    Fault fault;
  };
  const Case cases[] = {
      {"HTTP 404", Fault::httpStatus(404)},
      {"HTTP 500", Fault::httpStatus(500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Written anew in every round, so a case can't pass on the file an earlier case left behind.
    test::writeFile(target(), "previous");
    site_.server().scriptFault(path, c.fault);
    EXPECT_FALSE(gf_downloadToFile(site_.url("data/stands.xml"), target(), true, site_.site()));
    EXPECT_EQ(test::readFile(target()), "previous");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(log_.folder().path()), {}), 2);
}

TEST_F(DownloadTest, StalledServerIsEndedByTheStallTimeout) {
  // The stall is far longer than the one-second limit set below, so a quick end can only come from
  // the client's own timeout.
  site_.server().scriptFault("/downloads/data/stands.xml", Fault::stallFor(120s));
  DownloadSite site = site_.site();
  site.stallTimeout = 1s;
  EXPECT_FALSE(gf_downloadToFile(site_.url("data/stands.xml"), target(), false, site));
  EXPECT_FALSE(std::filesystem::exists(target()));
  const auto errors = linesStartingWith("Download error: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Timeout was reached"), std::string::npos) << errors[0];
}

TEST_F(DownloadTest, StopRequestEndsARunningDownload) {
  site_.server().scriptFault("/downloads/data/stands.xml", Fault::stallFor(120s));
  // std::launch::async puts the download on its own thread. A deferred launch would start it only
  // at get(), after the stop request, and no running transfer would be interrupted.
  auto download = std::async(std::launch::async, [&] {
    return gf_downloadToFile(site_.url("data/stands.xml"), target(), false, site_.site());
  });
  // Waiting until the server has the request makes sure the stop hits a download in progress. If
  // this fails, the future's destructor still waits for the thread before the fixture goes away.
  ASSERT_TRUE(site_.server().waitForRequests("/downloads/data/stands.xml", 1, 20s));
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  // get() joins the download, so the file and log checks below see its final state.
  EXPECT_FALSE(download.get());
  EXPECT_FALSE(std::filesystem::exists(target()));
  const auto errors = linesStartingWith("Download error: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("aborted"), std::string::npos) << errors[0];
}

TEST_F(DownloadTest, CertificateOfAnotherCaIsRefused) {
  EXPECT_FALSE(gf_downloadToFile(site_.url("data/stands.xml"), target(), false, siteTrustingAnotherCa()));
  EXPECT_FALSE(std::filesystem::exists(target()));
  // Asked without a path, so it covers every request: the TLS handshake fails before any HTTP is
  // sent.
  EXPECT_TRUE(site_.server().received().empty());
}

TEST_F(DownloadTest, RefusedCertificateIsLoggedWithLibcurlsReason) {
  const std::string url = site_.url("data/stands.xml");
  EXPECT_FALSE(gf_downloadToFile(url, target(), false, siteTrustingAnotherCa()));
  EXPECT_EQ(
      linesStartingWith("Download error: "),
      std::vector<std::string>{"Download error: 'SSL peer certificate or SSH remote key was not OK' for " +
                               url + " (SSL certificate problem: unable to get local issuer certificate)"});
}

TEST_F(DownloadTest, OnlyHttpsIsFetched) {
  std::string url = site_.url("data/stands.xml");
  url.replace(0, 5, "http");
  EXPECT_FALSE(gf_downloadToFile(url, target(), false, site_.site()));
  EXPECT_FALSE(std::filesystem::exists(target()));
  EXPECT_EQ(linesStartingWith("Download error: "),
            std::vector<std::string>{"Download error: 'Unsupported protocol' for " + url});
}

TEST_F(DownloadTest, TargetInAMissingFolderSendsNoRequest) {
  const auto missing = log_.folder() / "no-such-folder" / "stands.xml";
  EXPECT_FALSE(gf_downloadToFile(site_.url("data/stands.xml"), missing, false, site_.site()));
  EXPECT_EQ(linesStartingWith("Could not open output file: "),
            std::vector<std::string>{"Could not open output file: " + missing.string()});
  // An empty list shows that the output file is opened before the server is contacted.
  EXPECT_TRUE(site_.server().received().empty());
}

TEST_F(DownloadTest, DownloadFromSiteUsesTheVersionFolder) {
  // The newline between the control bytes would expose a text-mode write, which on Windows turns
  // one byte into two.
  site_.put("11/dbase.enc", std::string("\x01\x02\n\x03", 4));
  ASSERT_TRUE(downloadFromSite("dbase.enc", log_.folder() / "dbase.enc", site_.site()));
  EXPECT_EQ(test::readFile(log_.folder() / "dbase.enc"), std::string("\x01\x02\n\x03", 4));
  EXPECT_EQ(linesStartingWith("Downloaded "),
            std::vector<std::string>{"Downloaded '" + site_.url("11/dbase.enc") + "' to '" +
                                     (log_.folder() / "dbase.enc").string() + "'"});

  // This name was never put on the site, so the request fails and the failure line must carry the
  // full address, version folder included.
  EXPECT_FALSE(downloadFromSite("airports.enc", log_.folder() / "airports.enc", site_.site()));
  EXPECT_EQ(linesStartingWith("==> Downloading "),
            std::vector<std::string>{"==> Downloading '" + site_.url("11/airports.enc") + "' failed !"});
}

TEST(DownloadRootTest, SiteAddressGetsTheDownloadsFolder) {
  // With or without a trailing slash, the result has exactly one slash before "downloads".
  EXPECT_EQ(gf_downloadRoot({"https://example.test", {}}), "https://example.test/downloads/");
  EXPECT_EQ(gf_downloadRoot({"https://example.test/", {}}), "https://example.test/downloads/");
}

}  // namespace
}  // namespace tlx
