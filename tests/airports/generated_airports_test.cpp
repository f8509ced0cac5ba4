// Links, generated files, unreadable airports, the tblo zip and publisher detection.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "airports/airport_scan.h"
#include "airports/archive_path.h"
#include "airports/generated_airports.h"
#include "airports/publishers.h"
#include "airports/scan_report.h"
#include "airports/stand.h"
#include "airports/stand_list.h"
#include "airports/stand_reader.h"
#include "airports/tblo_zip.h"
#include "core/display_state.h"
#include "core/parameter_store.h"
#include "core/setting_controls.h"
#include "core/sim_choice.h"
#include "platform/zip/zip_archive.h"
#include "tests/airports/scan_fixture.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

using test::readFile;

// Checks what becomes of an airport once its BGL is read: a link to an archive, a generated stand
// file or an entry in the tblo zip, and how its publisher is found from folder names and
// manifest.json files. Some tests call the link, write or publisher functions directly, others put
// packages on disk and run gf_airportsScan. Results are read back from the work folder, the scan
// messages and the log. Reading the messages empties them while log lines add up, so the order of
// the messages() calls matters.
class GeneratedAirportsTest : public test::ScanTest {
 protected:
  std::vector<std::string> messages() { return gf_takeScanMessages(); }
  // Compares whole lines, so a message with extra text before or after does not count.
  bool messaged(const std::vector<std::string>& lines, std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  // The stands of a stand file as the stand list reads them back.
  std::vector<std::string> readBackIds(const fs::path& file) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str()));
    // Stands left from an earlier read would otherwise mix with those of this file and spoil the
    // counts.
    gf_clearStands();
    readParkpositions(document, file.string());
    std::vector<std::string> ids;
    // The ids are copied out inside the callback, so nothing refers to the stand list after it
    // returns.
    gf_readStandList([&ids](const std::vector<Stand>& stands) {
      for (const Stand& stand : stands) ids.push_back(stand.id);
    });
    return ids;
  }
  // An airport record of 0x113 alone, in a file at the path below packages().
  void putUnreadable(const fs::path& below) {
    BglSection section;
    section.records = gf_bglRecord(0x113, "unknown");
    gf_writeBytes(packages() / below, gf_bglFile({section}));
  }
};

TEST_F(GeneratedAirportsTest, SimaddonAirportLinksToTheArchive) {
  AirportFile airport;
  airport.code = "EHAM";
  // The folder name Microsoft-Airport-EHAM is what marks this package as simaddon; no manifest is
  // put here.
  const std::string path = (packages() / "Official/Microsoft-Airport-EHAM/scenery/x.bgl").string();
  EXPECT_TRUE(linkAirportToArchive(&airport, path, packages() / "Official"));
  EXPECT_EQ(readFile(work() / "airports/my_simaddon/EHAM.txt"), "archive/simaddon/EHAM.xml\n");
  std::string archivePath;
  EXPECT_TRUE(readRedirectTxt(work() / "airports/my_simaddon/EHAM.txt", &archivePath));
  EXPECT_EQ(airport.publisher, "simaddon");
  EXPECT_EQ(airport.bglPath, path);
  EXPECT_TRUE(gf_airportFilesChanged());
  EXPECT_TRUE(messaged(messages(), "simaddon airport EHAM linked to archive/simaddon/EHAM.xml"));
  // The path still names EHAM, yet the message below speaks of LFPG: the lookup goes by the
  // airport's code, not by the folder.
  airport.code = "LFPG";  // not archived
  EXPECT_FALSE(linkAirportToArchive(&airport, path, packages() / "Official"));
  EXPECT_TRUE(messaged(messages(), "LFPG does not exist as simaddon"));
}

TEST_F(GeneratedAirportsTest, ThirdPartyLinksEscapeBlanksAndAcceptABareCode) {
  const std::string path = (packages() / "Community/bsw-airports/scenery/x.bgl").string();
  AirportFile loww;
  loww.code = "LOWW";
  EXPECT_TRUE(linkAirportToArchive(&loww, path, packages() / "Community"));
  // The blanks in Big Sim Works are written as %20 in the link file, and readRedirectTxt must
  // accept that form.
  EXPECT_EQ(readFile(work() / "airports/my_thirdparty/LOWW.txt"),
            "archive/thirdparty/Big%20Sim%20Works/LOWW.xml\n");
  std::string archivePath;
  EXPECT_TRUE(readRedirectTxt(work() / "airports/my_thirdparty/LOWW.txt", &archivePath));
  EXPECT_EQ(folder_.logLinesWith("==> Big Sim Works LOWW LOWW invalid number").size(), 1U);
  AirportFile eddf;
  eddf.code = "EDDF";
  EXPECT_TRUE(linkAirportToArchive(&eddf, path, packages() / "Community"));
  // The count is still the one from LOWW, which shows that linking EDDF logged no such line.
  EXPECT_EQ(folder_.logLinesWith("invalid number").size(), 1U);
  AirportFile egll;
  egll.code = "EGLL";
  EXPECT_FALSE(linkAirportToArchive(&egll, path, packages() / "Community"));
  // Taken once after three link calls and kept, because a second call would no longer return the
  // lines of the first.
  const auto lines = messages();
  EXPECT_TRUE(
      messaged(lines, "thirdparty airport LOWW linked to archive/thirdparty/Big%20Sim%20Works/LOWW.xml"));
  EXPECT_TRUE(messaged(lines, "thirdparty Big Sim Works EGLL does not exist"));
}

TEST_F(GeneratedAirportsTest, GeneratedFilesSortIdsAndCountHelipads) {
  AirportFile airport;
  airport.code = "EHAM";
  airport.bglPath = "/sim/Community/pkg/scenery/x.bgl";
  for (const char* id : {"g2", "g10", "A1"})
    airport.stands.push_back(
        makeStand(id, {}, 52.3, 4.7 + airport.stands.size() * 1e-3, 1.0, 20.0, true, true, true));
  for (int i = 0; i < 9; ++i)
    airport.stands.push_back(
        makeStand(fmt::format("p{}", i), {}, 52.4, 4.7 + i * 1e-3, 1.0, 20.0, true, true, true));
  for (int i = 1; i <= 2; ++i)
    airport.stands.push_back(
        makeStand(fmt::format("helipad{}", i), {}, 52.5, 4.7 + i * 1e-3, 0.0, 20.0, true, true, false));
  // The total comes from the stands, 3 + 9 + 2 = 14, and the helipads are part of it. Their number
  // is handed in by the caller and must match the two added above.
  writeGeneratedAirport(&airport, 2);
  EXPECT_TRUE(messaged(messages(), "Generated EHAM.xml: 14 positions, of which 2 helipads"));
  const std::vector<std::string> ids = readBackIds(work() / "airports/my_thirdparty/EHAM.xml");
  ASSERT_EQ(ids.size(), 14U);
  // Ids sort as text, not by number: g10 comes before g2 because '1' is less than '2'.
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3),
            (std::vector<std::string>{"A1", "g10", "g2"}));
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file((work() / "airports/my_thirdparty/EHAM.xml").c_str()));
  EXPECT_EQ(gf_findStringParameter(document, "BGLpath"), "/sim/Community/pkg/scenery/x.bgl");  // no publisher
  EXPECT_EQ(gf_findIntParameter(document, "num_parkpos"), 14);

  AirportFile one;
  one.code = "EDDF";
  one.publisher = "Orbx";
  one.bglPath = "/sim/Community/orbx-eddf/x.bgl";
  one.stands.push_back(makeStand("g1", {}, 50.0, 8.5, 1.0, 20.0, true, true, true));
  writeGeneratedAirport(&one, 0);
  // The call shortens the path in the airport itself: /sim/ in front of Community is dropped. The
  // EHAM airport above has no publisher and keeps its full path.
  EXPECT_EQ(one.bglPath, "Community/orbx-eddf/x.bgl");  // with a publisher: from "Community"
  // One stand gives the singular word, and zero helipads leave out the helipad part of the
  // message.
  EXPECT_TRUE(messaged(messages(), "Generated EDDF.xml: 1 position"));

  AirportFile none;
  none.code = "LFPG";
  // Without stands there is neither a file nor a message. The empty check works because the EDDF
  // messages were already taken above.
  writeGeneratedAirport(&none, 0);
  EXPECT_FALSE(exists("airports/my_thirdparty/LFPG.xml"));
  EXPECT_TRUE(messages().empty());
}

TEST_F(GeneratedAirportsTest, PartsThatAreNoPlainNameAreRefused) {
  AirportFile airport;
  // Joined to airports/my_thirdparty, this code would climb one folder and give airports/X.xml,
  // the very path checked below.
  airport.code = "../X";
  airport.stands.push_back(makeStand("g1", {}, 50.0, 8.5, 1.0, 20.0, true, true, true));
  writeGeneratedAirport(&airport, 0);
  EXPECT_TRUE(messaged(messages(), "===> '../X' cannot name a file, skipped"));
  EXPECT_FALSE(exists("airports/X.xml"));
}

TEST_F(GeneratedAirportsTest, UnreadableAirportsAreLinkedThroughTheirStem) {
  msfs2020Selected = false;
  // The record gives no usable code, so LOWW has to come from the file stem and Orbx from the
  // folder name. The second file has a stem of the same form but no known publisher, and ends with
  // neither a link nor a generated file.
  putUnreadable("Community/orbx-loww/scenery/LOWW.bgl");
  putUnreadable("Community/nobody-lfpg/scenery/LFPG.bgl");
  gf_airportsScan();
  EXPECT_EQ(readFile(work() / "airports/my_thirdparty/LOWW.txt"), "archive/thirdparty/Orbx/LOWW.xml\n");
  EXPECT_TRUE(reported("Non complyingairport has ICAO code 'LOWW' as BGL stem"));
  EXPECT_TRUE(reported("==> Not recognised airport " +
                       (packages() / "Community/orbx-loww/scenery/LOWW.bgl").string()));
  EXPECT_FALSE(exists("airports/my_thirdparty/LFPG.txt"));
  EXPECT_FALSE(exists("airports/my_thirdparty/LFPG.xml"));
}

TEST_F(GeneratedAirportsTest, KnownPublishersUnarchivedAirportsGoIntoTheZipKmciOfTropicalSimNot) {
  // The link test above finds EDDF in the archive under Big Sim Works. Here the publisher is Orbx,
  // so EDDF counts as not archived and is generated and sent: the archive is searched per
  // publisher.
  putAirport("Community/orbx-eddf/scenery/eddf.bgl", "EDDF");
  putAirport("Community/tropicalsim-kmci/scenery/kmci.bgl", "KMCI");
  putAirport("Community/nobody-egll/scenery/egll.bgl", "EGLL");  // no publisher: not sent
  gf_airportsScan();
  EXPECT_FALSE(exists("airports/my_thirdparty/KMCI.xml"));
  EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
  ZipReader zip(work() / "tblo/tblo.zip");
  ASSERT_TRUE(zip.isOpen());
  std::vector<std::string> names;
  for (const ZipEntry& entry : zip.entries()) names.push_back(entry.name);
  EXPECT_EQ(names, std::vector<std::string>{"EDDF.xml"});
  EXPECT_EQ(displayState.tbloAirportCount.get(), 1);
  // The loose copy must be gone once the zip holds it.
  EXPECT_FALSE(exists("tblo/EDDF.xml"));
  EXPECT_EQ(folder_.logLinesWith("! Mail tblo/tblo.zip to tblo@example.org").size(), 1U);
  const std::vector<std::string> calls = window_.calls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
    // A substring search, so the recorded call may carry other text around the command.
    return call.find(fmt::format("enable {} true", tbloButton.controlId)) != std::string::npos;
  }));
}

TEST_F(GeneratedAirportsTest, AFailedAddOrCloseFailsTheZipAndRemovesIt) {
  fs::create_directories(work() / "tblo");
  folder_.put("tblo/EDDF.xml", "<x/>");
  // The bytes FF and FE never occur in valid UTF-8. The dot also ends the second escape; a hex
  // digit in its place would be read as part of it.
  folder_.put("tblo/\xff\xfe.xml", "<y/>");  // no UTF-8 name: the archive refuses it
  // One good file beside the refused one is not enough: a single failed add fails the whole zip,
  // and no partial archive may stay behind.
  EXPECT_FALSE(zipFolder(tbloZipFile));
  EXPECT_FALSE(exists("tblo/tblo.zip"));
  EXPECT_EQ(folder_.logLinesWith("[zip] ERROR addData(").size(), 1U);

  test::TempFolder other;
  fs::create_directories(other / "gone");
  ZipWriter writer(other / "gone/x.zip");
  ASSERT_TRUE(writer.isOpen());
  const std::string bytes = "data";
  ASSERT_TRUE(writer.addData("a.xml", bytes));
  // The folder goes after a successful add, so the failure can first show at the close, when the
  // archive has to be written. Removing it earlier would test the opening instead.
  fs::remove_all(other / "gone");
  EXPECT_FALSE(closeZipAndReport(&writer, other / "gone/x.zip", 1));
  // The 1 is the count passed to closeZipAndReport, so it is logged even though no file was
  // produced.
  EXPECT_EQ(folder_.logLinesWith("[zip] Added 1 files, ok_close=false, exists=false, size=0 bytes").size(),
            1U);
}

TEST_F(GeneratedAirportsTest, NothingToLearnLeavesNoTblo) {
  putAirport("Community/nobody-egll/egll.bgl", "EGLL");
  gf_airportsScan();
  // EGLL has no known publisher, so it isn't counted, and the tblo folder is not even created.
  EXPECT_EQ(displayState.tbloAirportCount.get(), 0);
  EXPECT_FALSE(exists("tblo"));
  EXPECT_EQ(folder_.logLinesWith("All your third party airports are recognised, no off line learning needed.")
                .size(),
            1U);
}

// Adds a lookup that uses Community as the packages folder, the point where the upward search
// stops. Tests on Official call publisherOfPackage themselves.
class PublisherTest : public GeneratedAirportsTest {
 protected:
  PackagePublisher publisherOf(const fs::path& below) {
    return publisherOfPackage((packages() / below).string(), packages() / "Community");
  }
};

TEST_F(PublisherTest, FolderNamesComeBeforeTheManifest) {
  folder_.put("packages/Official/Microsoft-Airport-EGLL/manifest.json", R"({"manufacturer":"Orbx"})");
  // The path spells the folder in capitals, unlike the one created above, so the name match must
  // ignore case. The manifest says Orbx, and simaddon must still win.
  EXPECT_EQ(publisherOfPackage((packages() / "Official/MICROSOFT-AIRPORT-EGLL/scenery/x.bgl").string(),
                               packages() / "Official")
                .publisher,
            "simaddon");
  folder_.put("packages/Community/bsw-eddf/manifest.json", R"({"manufacturer":"Orbx"})");
  EXPECT_EQ(publisherOf("Community/bsw-eddf/scenery/x.bgl").publisher, "Big Sim Works");
  const auto lines = messages();
  EXPECT_TRUE(messaged(lines, "from filename => publisher simaddon"));
  EXPECT_TRUE(messaged(lines, "publisher 'Big Sim Works' found"));
}

TEST_F(PublisherTest, ManifestCases) {
  // One manifest with the publisher it should give. The message is compared as a prefix, so a row
  // may hold just the start of a long text.
  struct Case {
    const char* name;
    const char* manifest;  // in Community/pkg-N/, the BGL in Community/pkg-N/scenery/global/
    const char* publisher;
    const char* message;
  };
  // An empty manufacturer falls through to the creator, names match inside longer text and in any
  // case, and a null creator reads as empty. A number or broken JSON raises an exception that
  // becomes a message and gives no publisher.
  const Case cases[] = {
      {"creator", R"({"manufacturer":"","creator":"made by ORBXSYSTEMS"})", "Orbx",
       "from manifest.json: creator 'made by ORBXSYSTEMS' => publisher 'Orbx'"},
      {"manufacturer", R"({"manufacturer":"Orbx Simulation","creator":"someone"})", "Orbx",
       "from manifest.json: manufacturer 'Orbx Simulation' => publisher 'Orbx'"},
      {"unknown", R"({"manufacturer":"Nobody","creator":null})", "",
       "no valid info found in manifest about publisher, manufacturer:'Nobody', creator:'' "},
      {"number", R"({"manufacturer":3})", "",
       "exception in gf_searchManifest: [json.exception.type_error.302] type must be string, but is number"},
      {"syntax", R"({"manufacturer":)", "", "exception in gf_searchManifest: [json.exception.parse_error"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh package for each row keeps the manifests of earlier rows out of the walk, which
    // climbs from global over scenery to pkg-N.
    const std::string package = fmt::format("Community/pkg-{}", n++);
    folder_.put("packages/" + package + "/manifest.json", c.manifest);
    const PackagePublisher found = publisherOf(package + "/scenery/global/x.bgl");
    EXPECT_EQ(found.publisher, c.publisher);
    const auto lines = messages();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&c](const std::string& line) { return line.starts_with(c.message); }));
    // This picks the number and syntax rows, where the exception must still lead to the closing
    // message. The unknown row is not checked for it.
    if (std::string_view(c.publisher).empty() && std::string_view(c.name) != "unknown") {
      EXPECT_TRUE(messaged(lines, "===> No publisher found"));
    }
  }
}

TEST_F(PublisherTest, TheUpwardWalkSkipsArraysAndStopsAtThePackagesFolder) {
  folder_.put("packages/Official/pkg/manifest.json", R"({"creator":"Orbx"})");
  // The array lies nearer to the BGL, so it is met first. It is reported as found but gives no
  // publisher, and the walk must go on to the manifest in pkg.
  folder_.put("packages/Official/pkg/scenery/manifest.json", R"(["an array"])");
  EXPECT_EQ(publisherOfPackage((packages() / "Official/pkg/scenery/x.bgl").string(), packages() / "Official")
                .publisher,
            "Orbx");
  auto lines = messages();
  EXPECT_TRUE(messaged(lines, (packages() / "Official/pkg/scenery/manifest.json").string() + " found"));
  EXPECT_TRUE(messaged(lines, (packages() / "Official/pkg/manifest.json").string() + " found"));

  // Below Community the package's own folder is looked at first, and found by the walk up.
  folder_.put("packages/Community/pkg/manifest.json", R"({"creator":"Orbx"})");
  EXPECT_EQ(publisherOf("Community/pkg/scenery/x.bgl").publisher, "Orbx");
  // Discards the messages of this lookup, so the last batch belongs to the bare package alone.
  messages();

  // Both manifests name Orbx, so an empty result proves that neither Community nor the folder
  // above it is read.
  folder_.put("packages/Community/manifest.json", R"({"creator":"Orbx"})");  // no package's own
  folder_.put("packages/manifest.json", R"({"creator":"Orbx"})");
  EXPECT_EQ(publisherOf("Community/bare/scenery/x.bgl").publisher, "");
  lines = messages();
  EXPECT_TRUE(messaged(lines, "===> No publisher found"));
  // With an empty stop folder the walk has to end by itself at the root. The result is then
  // nullopt, not a publisher with an empty name.
  EXPECT_EQ(gf_searchManifest((work() / "nowhere/a/b/x.bgl").string(), {}), std::nullopt);  // up to "/"
}

}  // namespace
}  // namespace tlx
