// The installed-airport scan over generated package trees: folders per simulator, skip
// rules, links, workers that stop, throw or block, unreadable folders and link loops.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "airports/airport_scan.h"
#include "core/display_state.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/scan_workers.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "tests/airports/scan_fixture.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

using test::readFile;

// Runs gf_airportsScan over small package trees on disk and judges it by what it leaves behind:
// XML files in the airports folders, report lines, log lines and the global state. A test places
// generated BGL files with putAirport, may install a hook that the scan's workers call for a BGL
// file, and then starts the scan. The hook is how the tests stop, throw or block at a chosen file.
// Tests that need workers to run one at a time set maxScanWorkers to 1 before the scan.
class AirportScanTest : public test::ScanTest {};

TEST_F(AirportScanTest, FoldersPerSimulatorAndTheEmptying) {
  for (const bool msfs2020 : {true, false}) {
    SCOPED_TRACE(msfs2020);
    msfs2020Selected = msfs2020;
    // Set by hand so that the check after the scan shows the scan itself clearing it.
    SCAN_AIRPORTS.current = true;
    folder_.put("airports/my_simaddon/OLD1.txt", "archive/simaddon/OLD1.xml\n");
    folder_.put("airports/my_thirdparty/OLD2.txt", "archive/thirdparty/X/OLD2.xml\n");
    putAirport("Official/asobo-airport-lfpg/scenery/lfpg.bgl", "LFPG");
    putAirport("Community/some-eddf/scenery/eddf.bgl", "EDDF");
    gf_airportsScan();
    // my_simaddon is emptied only when the Official folder is scanned too; my_thirdparty is
    // emptied for both simulators.
    EXPECT_EQ(exists("airports/my_simaddon/OLD1.txt"), !msfs2020);
    EXPECT_FALSE(exists("airports/my_thirdparty/OLD2.txt"));
    EXPECT_EQ(exists("airports/my_simaddon/LFPG.xml"), msfs2020);  // simaddon, not archived: generated
    EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
    EXPECT_EQ(reportedPart("Scanning for addon  airports in " + (packages() / "Official").string()),
              msfs2020);
    EXPECT_TRUE(reported("Scanning for addon  airports in " + (packages() / "Community").string()));
    EXPECT_FALSE(SCAN_AIRPORTS.current);
    EXPECT_FALSE(exists("tblo"));  // nothing to learn
    // Two folders are Official and Community, one is Community alone.
    EXPECT_EQ(folder_.logLinesWith(fmt::format("The scan will search {} folder", msfs2020 ? 2 : 1)).size(),
              1U);
    // The first round leaves LFPG.xml here and the second round's scan does not empty this folder,
    // so without the clean-up the second round would find a file it expects to be absent.
    fs::remove_all(work() / "airports/my_simaddon");
    fs::create_directories(work() / "airports/my_simaddon");
  }
}

TEST_F(AirportScanTest, AMissingFolderIsReportedAndTheOthersScanned) {
  fs::remove_all(packages() / "Official");
  putAirport("Community/p/eddf.bgl", "EDDF");
  gf_airportsScan();
  // The missing folder costs one log line and does not stop the scan from ending as successful.
  EXPECT_EQ(folder_.logLinesWith((packages() / "Official").string() + " does not exist, skipped!").size(),
            1U);
  EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
  EXPECT_EQ(folder_.logLinesWith("Airports scan successful").size(), 1U);
}

TEST_F(AirportScanTest, NothingFoundWarnsAndStillWritesTheReport) {
  // An old report shows that the file is started afresh even when the scan finds nothing.
  folder_.put("output/info/AirportsScanLog.txt", "old report\n");
  gf_airportsScan();
  EXPECT_FALSE(reported("old report"));
  EXPECT_TRUE(reported("Scanning for addon  airports in " + (packages() / "Community").string()));
  EXPECT_EQ(folder_.logLinesWith("Warning: Scan has not found any add-on airports").size(), 1U);
  EXPECT_EQ(displayState.tbloAirportCount.get(), 0);
}

TEST_F(AirportScanTest, SkipRulesLookBelowThePackagesFolder) {
  const std::string longName(250, 'x');
  struct Case {
    const char* file;
    const char* code;
    bool scanned;
  };
  // The file extension matches in either case, but the "statics" rule does not: "Statics" is
  // scanned and "statics" is skipped. Each case has its own airport code, so that the XML file
  // tells which BGL file was read.
  const Case cases[] = {
      {"Community/a/scenery/EHAM.BGL", "EHAM", true},
      {"Community/b/Statics/eddf.bgl", "EDDF", true},
      {"Community/c/statics/egll.bgl", "EGLL", false},
      {"Community/FsLtl-traffic/lfpg.bgl", "LFPG", false},
      {"Community/d/afcad updates/loww.bgl", "LOWW", false},
      {"Community/e/aircraft/kmci.bgl", "KMCI", false},
  };
  for (const Case& c : cases) putAirport(c.file, c.code);
  // Two nested names of 200 and 60 characters make a very long path while each name stays below
  // the usual limit of 255 for one name.
  putAirport(fs::path("Community") / longName.substr(0, 200) / longName.substr(0, 60) / "x.bgl", "EHAM");
  gf_airportsScan();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(exists(fs::path("airports/my_thirdparty") / (std::string(c.code) + ".xml")), c.scanned);
  }
  // EHAM.xml also comes from the first case, so its presence says nothing about the long path; the
  // report is checked for the folder name instead.
  EXPECT_FALSE(reportedPart(longName.substr(0, 60)));
  EXPECT_TRUE(isSkippedAddonFolder(packages() / "Community" / "fs-base-x", packages() / "Community"));
}

TEST_F(AirportScanTest, AnInstallUnderAFolderNamedAircraftIsScanned) {
  // "aircraft" is a skipped name below the packages folder. Here it lies above that folder, where
  // it must not count.
  const fs::path install = work() / "aircraft" / "sim";
  putAirport("../aircraft/sim/Community/p/eddf.bgl", "EDDF");
  MSFS_INSTALL_PATH.set(install.string());
  gf_airportsScan();
  EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
}

TEST_F(AirportScanTest, AStopMidWalkStartsNoFurtherWorkerAndEndsTheScan) {
  maxScanWorkers = 1;  // the walk waits for the first worker's slot before it looks again
  for (const char* code : {"EDDF", "EGLL", "LFPG"}) putAirport(fmt::format("Community/{}/x.bgl", code), code);
  // A plain int is enough because one worker runs at a time.
  int calls = 0;
  gf_setBglFileHook([&calls](const fs::path&, const std::atomic<bool>&) {
    if (++calls == 1) gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  });
  gf_airportsScan();
  EXPECT_EQ(calls, 1);
  // The worker that asked for the stop still finishes its own file, so the folder is not empty.
  // Which of the three airports it holds depends on the directory order and is left open.
  EXPECT_EQ(fs::directory_iterator(work() / "airports/my_thirdparty") == fs::directory_iterator(), false);
  EXPECT_TRUE(exists("output/info/AirportsScanLog.txt"));
  EXPECT_FALSE(SCAN_AIRPORTS.current);
  EXPECT_EQ(runningScanWorkers, 0);
}

TEST_F(AirportScanTest, AThrowingWorkerLogsOneLineAndReportsOneFutsLine) {
  maxScanWorkers = 1;
  for (const char* code : {"EDDF", "EGLL", "LFPG"}) putAirport(fmt::format("Community/{}/x.bgl", code), code);
  const fs::path bad = packages() / "Community/EGLL/x.bgl";
  gf_setBglFileHook([bad](const fs::path& file, const std::atomic<bool>&) {
    if (file == bad) throw std::runtime_error("boom");
  });
  gf_airportsScan();
  const std::string log = readFile(work() / "Log.txt");
  // The byte 0x97 is matched raw, so a log written in UTF-8 would not pass.
  EXPECT_NE(log.find("==> Exception in lf_processBGLfile (std::ex): " + bad.string() + " \x97 boom\n"),
            std::string::npos);
  EXPECT_EQ(folder_.logLinesWith("Exception in lf_processBGLfile").size(), 1U);
  // Counts the lines, because a search for the text alone would also pass if the failure were
  // reported twice.
  size_t futs = 0;
  for (const std::string& line : report()) futs += line.find("aborted, futs") != std::string::npos ? 1 : 0;
  EXPECT_EQ(futs, 1U);
  EXPECT_TRUE(reportedPart("boom"));
  EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
  EXPECT_TRUE(exists("airports/my_thirdparty/LFPG.xml"));
  EXPECT_FALSE(exists("airports/my_thirdparty/EGLL.xml"));
}

TEST_F(AirportScanTest, ABlockingWorkerIsReportedThenCancelledAndJoinedBeforeTheZip) {
  // Shortens the wait to 20 ms so that the test need not sit out the usual limit. The report line
  // checked below says 10 seconds all the same.
  gf_setScanWaitLimit(std::chrono::milliseconds(20));
  for (const char* code : {"EDDF", "EGLL", "LFPG", "LOWW"})
    putAirport(fmt::format("Community/{}/x.bgl", code), code);
  const fs::path blocked = packages() / "Community/EDDF/x.bgl";
  // Written on a worker thread and captured by reference, so the worker has to be joined before
  // the test ends.
  std::atomic<bool> returned{false};
  gf_setBglFileHook([&](const fs::path& file, const std::atomic<bool>& cancelled) {
    if (file != blocked) return;
    while (!cancelled) std::this_thread::yield();  // released only by the scan's cancel
    returned = true;
  });
  gf_airportsScan();
  EXPECT_TRUE(returned);  // joined before the scan went on
  EXPECT_TRUE(reportedPart("Future wait timed out after 10 seconds"));
  EXPECT_FALSE(exists("airports/my_thirdparty/EDDF.xml"));  // cancelled: not decoded
  EXPECT_TRUE(exists("airports/my_thirdparty/EGLL.xml"));
  EXPECT_EQ(runningScanWorkers, 0);
}

TEST_F(AirportScanTest, AFolderThatCannotBeReadIsReportedAndTheWalkGoesOn) {
  putAirport("Community/a/eddf.bgl", "EDDF");
  putAirport("Community/z/egll.bgl", "EGLL");
  fs::create_symlink("self", packages() / "Community/self");  // its status fails: a loop of links
  fs::create_directories(packages() / "Community/locked");
  // The file is placed before the permissions go, since afterwards the folder could not be
  // entered.
  putAirport("Community/locked/lfpg.bgl", "LFPG");
  fs::permissions(packages() / "Community/locked", fs::perms::none);
  gf_airportsScan();
  // Given back at once so that the folder can be deleted when the test ends.
  fs::permissions(packages() / "Community/locked", fs::perms::owner_all);
  EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
  EXPECT_TRUE(exists("airports/my_thirdparty/EGLL.xml"));
  // The link loop fails for root as well, so this line is expected whoever runs the test.
  EXPECT_TRUE(reportedPart("===>  airports search in folder " + (packages() / "Community").string() +
                           " aborted, cause: "));
  if (::geteuid() != 0) {
    EXPECT_FALSE(exists("airports/my_thirdparty/LFPG.xml"));  // root reads every folder
  }
}

TEST_F(AirportScanTest, FolderLinksAreFollowedEachRealFolderOnce) {
  putAirport("Community/real/scenery/eddf.bgl", "EDDF");
  fs::create_directory_symlink(packages() / "Community/real", packages() / "Community/link");
  // Following this link leads back to Community, so a walk that does not remember its real folders
  // would go round in circles.
  fs::create_directory_symlink(packages() / "Community", packages() / "Community/real/scenery/up");  // a loop
  fs::create_directories(work() / "elsewhere/pkg");
  putAirport("../elsewhere/pkg/egll.bgl", "EGLL");
  fs::create_directory_symlink(work() / "elsewhere", packages() / "Community/linked-package");
  gf_airportsScan();
  EXPECT_TRUE(exists("airports/my_thirdparty/EDDF.xml"));
  EXPECT_TRUE(exists("airports/my_thirdparty/EGLL.xml"));
  // EDDF.xml would exist after one decoding or two; only the number of "Generated" lines shows
  // that the second way to the same folder was not taken.
  size_t generated = 0;
  for (const std::string& line : report()) generated += line.starts_with("Generated EDDF.xml") ? 1 : 0;
  EXPECT_EQ(generated, 1U);
}

TEST_F(AirportScanTest, HandMadeFilesAreMovedToTheBackupBeforeTheEmptying) {
  // EHAM has a stand but no num_parkpos parameter and is treated as hand-made. EDDF carries the
  // parameter and is deleted without a backup.
  folder_.put("airports/my_thirdparty/EHAM.xml", test::standFileText(R"(<parkpos id="A1"/>)"));
  folder_.put("airports/my_thirdparty/EDDF.xml",
              test::standFileText("", R"(<parameter name="num_parkpos" value="1"/>)"));
  folder_.put("airports/my_thirdparty_handmade/EHAM.xml", "an older backup");
  gf_airportsScan();
  EXPECT_FALSE(exists("airports/my_thirdparty/EHAM.xml"));
  EXPECT_FALSE(exists("airports/my_thirdparty/EDDF.xml"));
  EXPECT_EQ(readFile(work() / "airports/my_thirdparty_handmade/EHAM.xml"), "an older backup");
  // The name EHAM.xml is taken by the older backup, so the moved file gets a number and the older
  // one keeps its content.
  EXPECT_TRUE(exists("airports/my_thirdparty_handmade/EHAM.1.xml"));
  EXPECT_FALSE(exists("airports/my_thirdparty_handmade/EDDF.xml"));
  EXPECT_EQ(folder_.logLinesWith("Hand-made airports/my_thirdparty/EHAM.xml moved to").size(), 1U);
}

}  // namespace
}  // namespace tlx
