// The archived stand files of the default run's download site: each loads as a stand
// file of the program and lies at its airport.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "airports/stand_files.h"
#include "airports/stand_list.h"
#include "airports/stand_reader.h"
#include "core/xml_meta.h"
#include "tests/airports/airports_fixture.h"
#include "tests/support/local_site.h"

namespace tlx {
namespace {

// Checks the stand files on disk against a table of airports, first by parsing them directly and
// then by fetching one through a local server. The table gives the expected stand count and a
// reference position from which the distance of the stands is measured. Both tests create an
// AirportsFolder first, which supplies the log and the airport entries they use.
const std::filesystem::path siteFolder{ORVA_DOWNLOAD_SITE};

struct SiteAirport {
  const char* code;
  GeoPoint position;
  size_t stands;
};

constexpr SiteAirport kSiteAirports[] = {
    {"EHAM", {52.3086, 4.7639}, 33},
    {"EHRD", {51.9569, 4.4372}, 38},
    {"EHGG", {53.1197, 6.5794}, 20},
};

TEST(SiteDataTest, ArchivedStockFilesLoadAsStandFiles) {
  test::AirportsFolder folder;
  for (const SiteAirport& airport : kSiteAirports) {
    SCOPED_TRACE(airport.code);
    const auto path = siteFolder / "MSFS/archive/stock" / (std::string(airport.code) + ".xml");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    EXPECT_TRUE(gf_readMetaHeader(document, false).ok);
    EXPECT_TRUE(
        gf_childUnderRoot(document, "parameters").find_child_by_attribute("parameter", "name", "altitude"));
    // The stand list is global; clearing it keeps the previous airport's stands out of the count.
    gf_clearStands();
    readParkpositions(document, path.filename().string());
    ASSERT_EQ(gf_standList().size(), airport.stands);
    for (const Stand& stand : gf_standList()) {
      SCOPED_TRACE(stand.id);
      EXPECT_LT(gf_distanceNm(airport.position, {stand.latitude, stand.longitude}), 3.0);
      EXPECT_GT(stand.radius, 0.0);
    }
  }
  EXPECT_TRUE(folder.logLinesWith("skipped").empty());
}

TEST(SiteDataTest, ClosestStandIsFetchedFromTheSite) {
  test::AirportsFolder folder;
  test::LocalSite site;
  site.server().addRoutes(local_service::gf_downloadSiteRoutes(siteFolder));
  folder.airports["EHAM"] = {kSiteAirports[0].position, 2};
  std::string standId;
  // A result of 100 stands for no usable stand, so a value below 1 nm also proves that one was
  // found.
  EXPECT_LT(gf_readDestApfForClosestStand("EHAM", kSiteAirports[0].position, &standId, site.site()), 1.0);
  EXPECT_FALSE(standId.empty());
}

}  // namespace
}  // namespace tlx
