// The walk of a package folder and its scan workers, over generated installs: pruning,
// routing, the throttle, the give-up of a late worker and the order of title claims.
#include "liveries/livery_scan.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>

#include "core/scan_workers.h"
#include "liveries/scan_results.h"
#include "tests/liveries/scan_fixture.h"
#include "tests/support/thread_call.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using test::Gate;
using test::ThreadCall;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using LiveryScanWalkTest = test::LiveryScanTest;

// 3 packages of 8 files with 3 sections each, so 72 liveries. Package indexes count from 1, which
// makes the third package, the IVAO one, index 3.
TEST_F(LiveryScanWalkTest, FindsEveryAircraftFileOfEachPackageAndNoDecoy) {
  const LiveryInstall generated = install({.packages = 3, .filesPerPackage = 8, .sectionsPerFile = 3});
  // One FolderScan serves all the packages, so givenUp is checked once for the three walks.
  FolderScan scan = gf_newFolderScan();
  for (size_t p = 0; p < generated.packageFolders.size(); ++p)
    scanFolderForLiveries(static_cast<int32_t>(p + 1), generated.packageFolders[p], &scan);

  // Equal sets mean that no title is missing and no decoy got in. A set hides repeats, which is
  // why the size of the list is checked as well.
  EXPECT_EQ(scannedTitleSet(), std::set<std::string>(generated.titles.begin(), generated.titles.end()));
  EXPECT_EQ(scannedLiveries.size(), generated.liveries) << "no title twice";
  EXPECT_EQ(scan.givenUp, 0);
  // The IVAO package's airline comes from the title, by the IVAO rules.
  const auto ivao = std::find_if(scannedLiveries.begin(), scannedLiveries.end(),
                                 [](const LiveryData& l) { return l.title.starts_with("A320 BAW Pack"); });
  ASSERT_NE(ivao, scannedLiveries.end());
  EXPECT_EQ(ivao->airline, "BAW");
  EXPECT_EQ(ivao->packageIndex, 3);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(incompleteSectionLines.empty()) << incompleteSectionLines.front();
}

TEST_F(LiveryScanWalkTest, AircraftFileNamesInAnyCaseOnly) {
  const std::pair<const char*, bool> table[] = {{"aircraft.cfg", true},      {"Aircraft.CFG", true},
                                                {"AIRCRAFT.cfg", true},      {"aircraft.cfg.bak", false},
                                                {"aircraft_old.cfg", false}, {"aircraft", false},
                                                {"aircraft.cfgx", false}};
  for (const auto& [name, aircraft] : table) {
    SCOPED_TRACE(name);
    // The test creates none of these paths, so the answer has to come from the name alone.
    EXPECT_EQ(gf_isAircraftCfgName(fs::path("pkg/SimObjects") / name), aircraft);
  }
}

TEST_F(LiveryScanWalkTest, PrunesByWordsBelowThePackageAndByPathLength) {
  const fs::path package = "/sim/airports-and-more/Community/aig-aitraffic-oci";
  // Fills the path up to exactly 249 bytes: the package path has 50, the separator 1 and the name
  // 198. One more "x" makes the 250 that are refused.
  const std::string longName(249 - package.native().size() - 1, 'x');
  const struct {
    fs::path entry;
    bool descends;
    const char* why;
  } table[] = {
      {package / "SimObjects", true, "a word above the package folder does not count"},
      {package / "airport-scenery", false, "airport below the package"},
      {package / "SimObjects/navigraph-data", false, "navigraph"},
      {package / "x_CVT_y", false, "_CVT_"},
      {package / "Inibuilds", true, "case counts"},
      {package / longName, true, "249 bytes"},
      {package / (longName + "x"), false, "250 bytes"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(gf_mayDescendInto(row.entry, package), row.descends);
  }
}

TEST_F(LiveryScanWalkTest, RoutesIvaoPathsToTheIvaoRulesByExactCase) {
  for (const char* folder : {"IVAO_MTL", "ivao_mtl"}) {
    SCOPED_TRACE(folder);
    // Both rows keep IVAO_A320 further down the path, so the second row also shows that this
    // folder alone does not select the IVAO rules.
    const fs::path cfg = fs::path("sim") / folder / "SimObjects/Airplanes/IVAO_A320/aircraft.cfg";
    // The file gives neither an airline nor a type of its own, so a livery comes out only under
    // the IVAO rules.
    test::writeFile(cfg, "[fltsim.0]\ntitle = A320 DLH One\ntexture = T\n");
    fs::create_directories(cfg.parent_path() / "texture.T");
    const CfgFileResult result = gf_scanAircraftCfgFile(1, cfg, nullptr);
    // The standard rules want a type in the file and find none.
    EXPECT_EQ(result.liveries.size(), folder == std::string("IVAO_MTL") ? 1U : 0U);
  }
}

TEST_F(LiveryScanWalkTest, NeverRunsMoreWorkersThanTheSlots) {
  const LiveryInstall generated = install({.packages = 1, .filesPerPackage = 12, .sectionsPerFile = 1});
  maxScanWorkers = 2;
  Gate gate;
  // Highest number of running workers seen by any of them; atomic because the workers update it at
  // the same time.
  std::atomic<int32_t> peak{0};
  FolderScan scan = gf_newFolderScan();
  scan.readFile = [&](int32_t packageIndex, const fs::path& path) {
    const int32_t now = runningScanWorkers;
    int32_t seen = peak;
    // Raises the peak without a lock. A failed exchange loads the current peak into seen, so the
    // loop ends once this worker's number is stored or another has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    gate.wait();
    return gf_scanAircraftCfgFile(packageIndex, path, nullptr);
  };
  // The walk cannot finish while its workers are held at the gate, so it runs on a thread of its
  // own and leaves the test free to look at them and open the gate.
  const ThreadCall walk([&] { scanFolderForLiveries(1, generated.packageFolders[0], &scan); },
                        [&] { gate.open(); });
  // Both slots must be taken before the pause below, which then gives a wrongly started third
  // worker time to show up.
  ASSERT_TRUE(gate.waitersReach(2));
  EXPECT_FALSE(walk.returnedWithin(test::kStillWaitingAfter));
  EXPECT_EQ(gate.waiting(), 2) << "a third worker started while two held the slots";
  // The gate stays open from here, so the other ten files pass it without waiting.
  gate.open();
  ASSERT_TRUE(walk.returnedWithin(test::kReturnsWithin));
  // Covers the whole walk, also the workers started after the gate opened, while the count at the
  // gate covers one moment.
  EXPECT_LE(peak, 2);
  EXPECT_EQ(scannedLiveries.size(), 12U);
}

TEST_F(LiveryScanWalkTest, GivesUpALateWorkerWhoseLaterFindingsTouchNothing) {
  const LiveryInstall generated = install({.packages = 1, .filesPerPackage = 3, .sectionsPerFile = 2});
  // The late file's sections repeat a title of another file: were its claims and lines
  // settled after all, the other file's livery would be reported as a duplicate.
  const fs::path late = generated.packageFolders[0] / "SimObjects/Airplanes/Late/aircraft.cfg";
  // Section 0 repeats a title, section 1 has none. Settling this file would add a line to
  // incompleteSectionLines, which the comparisons at the end would notice.
  test::writeFile(late, "[GENERAL]\nicao_type_designator = A320\n[fltsim.0]\ntitle = " + generated.titles[0] +
                            "\nicao_airline = DLH\n[fltsim.1]\nicao_airline = DLH\n");
  Gate gate;
  // Fulfilled once, by the only worker that reads the late file; a second set_value() would throw.
  std::promise<void> lateEnded;
  FolderScan scan = gf_newFolderScan();
  // Short, to keep the test quick, but the other three files must be read within it. The messages
  // show it as 0.2 seconds.
  scan.resultWait = std::chrono::milliseconds(200);
  // The late worker still uses the gate and the promise after the scan has returned, so the test
  // must wait for it before these locals go out of scope.
  scan.readFile = [&](int32_t packageIndex, const fs::path& path) {
    if (path != late) return gf_scanAircraftCfgFile(packageIndex, path, nullptr);
    gate.wait();
    CfgFileResult result = gf_scanAircraftCfgFile(packageIndex, path, nullptr);
    lateEnded.set_value();
    return result;
  };
  scanFolderForLiveries(1, generated.packageFolders[0], &scan);

  EXPECT_EQ(scan.givenUp, 1);
  EXPECT_THAT(invalidAircraftCfgLines,
              ElementsAre(late.string() + " given up: no result within 0.2 seconds"));
  const std::vector<std::string> lines = log_.lines();
  EXPECT_TRUE(std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Future wait timed out after 0.2 seconds") != std::string::npos;
              }) != lines.end());
  EXPECT_EQ(scannedLiveries.size(), generated.liveries);
  // Copied while the late worker is still held, as the state its results must not change.
  const auto claimed = scannedTitles;
  const auto incomplete = incompleteSectionLines;

  gate.open();
  // The promise is set before the worker function returns, so this alone does not prove that the
  // worker has ended; the wait for the slot does.
  lateEnded.get_future().wait();
  maxScanWorkers = 1;  // returns once the late worker has counted itself out
  // On its own thread, so a slot that never becomes free fails the check below instead of hanging
  // the test.
  const ThreadCall counted(gf_waitForWorkerSlot);
  ASSERT_TRUE(counted.returnedWithin(test::kReturnsWithin));
  EXPECT_EQ(scannedTitles, claimed);
  EXPECT_EQ(incompleteSectionLines, incomplete);
}

TEST_F(LiveryScanWalkTest, TheFirstFileFoundKeepsADuplicateTitle) {
  // Two files of one title; the later one must lose however the workers' timing falls.
  const fs::path package = log_.folder().path() / "sim/pkg";
  for (const char* name : {"a", "b"})
    test::writeFile(package / name / "aircraft.cfg",
                    fmt::format("[GENERAL]\nicao_type_designator = A320\n[fltsim.0]\ntitle = Same\n"
                                "icao_airline = {}\n",
                                name == std::string("a") ? "DLH" : "BAW"));
  // The order of a directory iterator is unspecified, so the test walks the package itself to
  // learn which file comes first and which airline must win.
  std::vector<fs::path> order;
  for (const auto& entry : fs::recursive_directory_iterator(package))
    if (entry.path().filename() == "aircraft.cfg") order.push_back(entry.path());
  ASSERT_EQ(order.size(), 2U);
  const std::string firstAirline = order[0].parent_path().filename() == "a" ? "DLH" : "BAW";

  Gate firstHeld;
  FolderScan scan = gf_newFolderScan();
  scan.readFile = [&](int32_t packageIndex, const fs::path& path) {
    // The first file's worker ends last.
    if (path == order[0]) firstHeld.wait();
    CfgFileResult result = gf_scanAircraftCfgFile(packageIndex, path, nullptr);
    if (path == order[1]) firstHeld.open();
    return result;
  };
  // Two slots are needed: with one, the first worker would wait for a second that could not start.
  maxScanWorkers = 2;
  scanFolderForLiveries(1, package, &scan);
  ASSERT_EQ(scannedLiveries.size(), 1U);
  // The second file was read first and still lost, so titles are claimed in the order the files
  // were found, not in the order the workers end.
  EXPECT_EQ(scannedLiveries.front().airline, firstAirline);
  EXPECT_THAT(incompleteSectionLines, ElementsAre(HasSubstr("title 'Same' already exists")));
}

}  // namespace
}  // namespace tlx
