// Archived stand files from the local download site: the simulator folder of each path,
// failures that keep the previous copy, and the nearest stand of an airport.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "airports/stand_files.h"
#include "core/sim_choice.h"
#include "tests/airports/airports_fixture.h"
#include "tests/support/local_site.h"

namespace tlx {
namespace {

class StandDownloadTest : public ::testing::Test {
 protected:
  ~StandDownloadTest() override { msfs2020Selected = true; }

  std::string get(std::string_view archivePath) {
    return downloadAirportFile(archivePath, parkAirportCopyPath, site_.site());
  }

  test::AirportsFolder folder_;
  test::LocalSite site_;
};

TEST_F(StandDownloadTest, StockAndSimaddonFilesComeFromThe2020FolderForBothSimulators) {
  struct Case {
    bool msfs2020;
    const char* archivePath;
    const char* sitePath;  // where the site holds it
  };
  const Case cases[] = {
      {true, "archive/thirdparty/Pub/EGLL.xml", "MSFS/archive/thirdparty/Pub/EGLL.xml"},
      {false, "archive/thirdparty/Pub/EGLL.xml", "MSFS2024/archive/thirdparty/Pub/EGLL.xml"},
      {false, "archive/stock/EHAM.xml", "MSFS/archive/stock/EHAM.xml"},
      {false, "archive/simaddon/LFPG.xml", "MSFS/archive/simaddon/LFPG.xml"},
      // A publisher whose name holds both words is still a third-party publisher; its
      // escaped blank goes out as written.
      {false, "archive/thirdparty/simaddon%20stock%20works/ESSA.xml",
       "MSFS2024/archive/thirdparty/simaddon stock works/ESSA.xml"},
      {true, "archive/thirdparty/simaddon%20stock%20works/ESSA.xml",
       "MSFS/archive/thirdparty/simaddon stock works/ESSA.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.msfs2020 ? "2020" : "2024", c.archivePath));
    msfs2020Selected = c.msfs2020;
    site_.put(c.sitePath, c.sitePath);
    EXPECT_EQ(get(c.archivePath), "");
    EXPECT_EQ(test::readFile(parkAirportCopyPath), c.sitePath);
    std::filesystem::remove(site_.siteFolder() / c.sitePath);
  }
}

TEST_F(StandDownloadTest, FailedDownloadKeepsThePreviousCopyAndReportsTheAddress) {
  folder_.put(parkAirportCopyPath, "previous visit");
  const std::string expected = "failed to download: '" + site_.url("MSFS/archive/stock/EHAM.xml") + "'";
  EXPECT_EQ(get("archive/stock/EHAM.xml"), expected);
  EXPECT_EQ(test::readFile(parkAirportCopyPath), "previous visit");
  EXPECT_EQ(folder_.logLinesWith("failed to download"), std::vector<std::string>{expected});
}

TEST_F(StandDownloadTest, InvalidArchivePathIsNotRequested) {
  EXPECT_EQ(get("archive/../../v4/auth.xml"), "invalid archive path: 'archive/../../v4/auth.xml'");
  EXPECT_EQ(get("archive/stock/EHAM.xml?a=1"), "invalid archive path: 'archive/stock/EHAM.xml?a=1'");
  EXPECT_TRUE(site_.server().received().empty());
}

// Stands north of the position at the given distances in nm (1 nm is one minute of arc).
std::string lf_standsNorthOf(const GeoPoint& position,
                             std::initializer_list<std::pair<const char*, double>> stands) {
  std::string text;
  for (const auto& [id, nm] : stands) {
    text += fmt::format(R"(<parkpos id="{}" latitude="{:.9f}" longitude="{:.9f}"/>)", id,
                        position.latitude + nm / 60.0, position.longitude);
  }
  return test::standFileText(text);
}

TEST_F(StandDownloadTest, ClosestStandOfALocalFile) {
  const GeoPoint position{52.3, 4.76};
  folder_.put("airports/my_thirdparty/EHAM.xml",
              lf_standsNorthOf(position, {{"far", 2.0}, {"near", 0.5}, {"tie", 0.5}}));
  std::string standId = "unchanged";
  EXPECT_NEAR(gf_readDestApfForClosestStand("EHAM", position, &standId, site_.site()), 0.5, 1e-6);
  EXPECT_EQ(standId, "near");
  EXPECT_TRUE(site_.server().received().empty());
  EXPECT_TRUE(std::filesystem::exists("airports/my_thirdparty/EHAM.xml"));
}

TEST_F(StandDownloadTest, ClosestStandOfAnArchivedFileRemovesItsCopy) {
  const GeoPoint position{52.3, 4.76};
  folder_.airports["EHAM"] = {position, 2};
  // The stand at the position itself has an unusable longitude and does not count.
  site_.put("MSFS/archive/stock/EHAM.xml",
            test::standFileText(R"(<parkpos id="D7" latitude="52.304166667" longitude="4.76"/>)"
                                R"(<parkpos id="bad" latitude="52.3" longitude="400"/>)"));
  std::string standId;
  EXPECT_NEAR(gf_readDestApfForClosestStand("EHAM", position, &standId, site_.site()), 0.25, 1e-6);
  EXPECT_EQ(standId, "D7");
  EXPECT_EQ(site_.server().received("/downloads/MSFS/archive/stock/EHAM.xml").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(closestStandCopyPath));
}

TEST_F(StandDownloadTest, NoUsableStandFileGivesOneHundredAndLeavesTheId) {
  const GeoPoint position{52.3, 4.76};
  folder_.airports["EHRD"] = {position, 2};  // archived, but the site lacks it
  folder_.put("airports/my_simaddon/EHGG.xml", "<root><parkpositions>");
  folder_.put("airports/my_simaddon/EHLE.xml", test::standFileText(""));
  for (const char* code : {"EHXX", "EHRD", "EHGG", "EHLE"}) {
    SCOPED_TRACE(code);
    std::string standId = "unchanged";
    EXPECT_EQ(gf_readDestApfForClosestStand(code, position, &standId, site_.site()), 100.0);
    EXPECT_EQ(standId, "unchanged");
  }
  EXPECT_FALSE(std::filesystem::exists(closestStandCopyPath));
}

// The site decodes a link's escapes: none may take the request out of the archive folder.
TEST_F(StandDownloadTest, EscapedLinkFilesAreNotRequested) {
  const GeoPoint position{52.3, 4.76};
  site_.put("MSFS/evil.xml", lf_standsNorthOf(position, {{"evil", 0.1}}));
  for (const char* link : {
           "archive/stock/%2e%2e/%2e%2e/evil.xml",     // lower-case hex
           "archive/stock/%2E%2E/%2E%2E/evil.xml",     // upper-case hex
           "archive/stock/%2E%2e/.%2e/%2e./evil.xml",  // mixed
           "archive/%2e/%2e%2e/%2e%2e/evil.xml",       // an escaped "." beside them
           "archive/stock%2f..%2f..%2fevil.xml",       // escaped slashes
           "archive/stock%2F%2e%2e%2F%2e%2e%2Fevil.xml",
           "archive/stock%5c..%5c..%5cevil.xml",            // escaped backslashes
           "archive/stock/%252e%252e/%252e%252e/evil.xml",  // escaped twice
           "archive/stock/%2e%2/evil.xml",                  // malformed
           "archive/stock/EHAM.xml%3f.xml",                 // an escaped "?"
           "archive/stock/EH%00AM.xml",                     // a control character
       }) {
    SCOPED_TRACE(link);
    folder_.put("airports/my_thirdparty/EHAM.txt", link);
    std::string standId = "unchanged";
    EXPECT_EQ(gf_readDestApfForClosestStand("EHAM", position, &standId, site_.site()), 100.0);
    EXPECT_EQ(standId, "unchanged");
    EXPECT_TRUE(folder_.logLinesWith(link).empty());  // no download of it was tried
    EXPECT_TRUE(site_.server().received().empty());
    site_.server().clearReceived();
  }
}

TEST_F(StandDownloadTest, AnEscapedBlankOfALinkGoesOutAsWritten) {
  const GeoPoint position{52.3, 4.76};
  folder_.put("airports/my_thirdparty/EHAM.txt", "archive/thirdparty/Some%20Pub/EHAM.xml");
  site_.put("MSFS/archive/thirdparty/Some Pub/EHAM.xml", lf_standsNorthOf(position, {{"B2", 0.5}}));
  std::string standId;
  EXPECT_NEAR(gf_readDestApfForClosestStand("EHAM", position, &standId, site_.site()), 0.5, 1e-6);
  EXPECT_EQ(standId, "B2");
  // The site decoded "%20" once: it was neither dropped nor escaped again.
  EXPECT_EQ(site_.server().received("/downloads/MSFS/archive/thirdparty/Some Pub/EHAM.xml").size(), 1u);
}

}  // namespace
}  // namespace tlx
