// The main window's combo boxes as the user picks their entries: the simulator switch, Max
// fit, the live limit, the time shift, the callsign choice, and a handler's exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "engine/callsign_list.h"
#include "engine/tick.h"
#include "liveries/livery_indexes.h"
#include "shell/second_tick.h"
#include "tests/shell/command_fixture.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;

class ComboCommandTest : public CommandTest {
 protected:
  // Runs after the base constructor has filled the combo boxes and gives each test the traces a
  // simulator switch would remove: the scan file, the install path, the pack version and the built
  // indexes. Both scans start off, so that finding them on proves the switch did it.
  ComboCommandTest() {
    fs::create_directories(outputFolder);
    // The content does not matter, as the tests only look whether the file is still there.
    std::ofstream(liveriesScannedPath) << "<root/>\n";
    SIM_CHOICE.set("MSFS 2020");
    SCAN_LIVERIES.current = false;
    SCAN_AIRPORTS.current = false;
    ALL_INSTALL_PATH.set("/sim/packages");
    MYSIMADDON24_VERSION.set("1.2.3");
    liveryIndexes.indexesBuilt = true;
  }
};

TEST_F(ComboCommandTest, ChoosingTheSameSimulatorDoesNothing) {
  choose(SIM_CHOICE, "MSFS 2020");
  // Nothing was written at all, not even the same value again. This works because set() in the
  // constructor changes the setting without storing it.
  EXPECT_EQ(storedValue(SIM_CHOICE.name), std::nullopt);
  EXPECT_TRUE(fs::exists(liveriesScannedPath));
  EXPECT_FALSE(SCAN_LIVERIES.current);
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_FALSE(gf_serveLiveryIndexRebuild());
}

TEST_F(ComboCommandTest, ChoosingTheOtherSimulatorScansBothAndRestartsThroughTheRebuild) {
  // The switch has to leave nothing that was found for the other simulator: the scan file goes,
  // both scans are set and stored for the next run, and the path and the pack version are emptied.
  choose(SIM_CHOICE, "MSFS 2024");
  EXPECT_EQ(storedValue(SIM_CHOICE.name), "MSFS 2024");
  EXPECT_FALSE(msfs2020Selected);
  EXPECT_FALSE(fs::exists(liveriesScannedPath));
  for (const BoolCheckBoxParameter* scan : {&SCAN_AIRPORTS, &SCAN_LIVERIES}) {
    SCOPED_TRACE(scan->name);
    EXPECT_TRUE(scan->current);
    EXPECT_EQ(storedValue(scan->name), "true");
    // The marks have to follow the settings, because a click on a box goes from its mark: with a
    // stale one, the next click would switch the scan on again instead of off.
    EXPECT_EQ(window_.isChecked(scan->controlId), true);
  }
  EXPECT_TRUE(logged("Switching Simulator to MSFS 2024"));
  EXPECT_EQ(ALL_INSTALL_PATH.value(), "");
  EXPECT_EQ(fieldText(ALL_INSTALL_PATH), "");
  EXPECT_EQ(storedValue(MYSIMADDON24_VERSION.name), "");
  EXPECT_EQ(gf_exitReason(), ExitReason::NEW_SETTINGS);
  EXPECT_EQ(gf_restartDelay(), 3);
  EXPECT_TRUE(liveryIndexes.indexesBuilt) << "live aircraft may hold views of the titles";
  EXPECT_TRUE(gf_serveLiveryIndexRebuild()) << "the next run's worker rebuilds them";
  EXPECT_FALSE(liveryIndexes.indexesBuilt);
}

TEST_F(ComboCommandTest, BackToMsfs2020KeepsTheAddOnPackVersion) {
  // Changes only the setting, without choose, so the version from the constructor is still there.
  // Only a switch to MSFS 2024 empties it.
  SIM_CHOICE.set("MSFS 2024");
  choose(SIM_CHOICE, "MSFS 2020");
  EXPECT_TRUE(msfs2020Selected);
  EXPECT_TRUE(logged("Switching Simulator to MSFS 2020"));
  EXPECT_EQ(MYSIMADDON24_VERSION.value(), "1.2.3");
}

TEST_F(ComboCommandTest, AFailedSwitchIsLoggedOnceAndTheWindowGoesOn) {
  // A non-empty folder in place of the file: no removal succeeds, not even as root.
  fs::remove(liveriesScannedPath);
  // std::filesystem::remove fails on a folder that is not empty and throws with the path in its
  // message, which is how the log line is recognised below.
  fs::create_directories(liveriesScannedPath / "inside");
  choose(SIM_CHOICE, "MSFS 2024");
  int exceptionLines = 0;
  for (const std::string& line : log_.lines())
    if (line.starts_with("==> lf_HandleWMCOMMAND exception ") &&
        line.find("LiveriesScanned.xml") != std::string::npos)
      ++exceptionLines;
  // Just one line: the exception is caught once at the command handler and goes no further, so the
  // window keeps running.
  EXPECT_EQ(exceptionLines, 1);
  EXPECT_FALSE(gf_stopRequested()) << "the switch stopped at its first step";
  // The window is repainted as the last step even though the handler threw.
  EXPECT_TRUE(window_.calls().back() == "invalidate 0,112,880,392 erase");

  clickEnabled(unblockButton);
  EXPECT_EQ(gf_statusText(), "Nothing to block or unblock...") << "the next command is served";
}

TEST_F(ComboCommandTest, MaxFitStoresTheHalfHourCodeOfTheHours) {
  // The code is twice the hours minus one: 24.0 gives 47, 0.5 gives 0 and 6.0 gives 11.
  const std::vector<std::pair<std::string, int32_t>> cases{{"24.0", 47}, {"0.5", 0}, {"6.0", 11}};
  for (const auto& [hours, code] : cases) {
    SCOPED_TRACE(hours);
    choose(MAX_FIT_FL, hours);
    EXPECT_EQ(MAX_FIT.current, code);
    EXPECT_EQ(storedValue(MAX_FIT.name), std::to_string(code));
    EXPECT_FLOAT_EQ(MAX_FIT_FL.current, std::stof(hours));
  }
  // Only the code is stored, and the hours are derived from it at the next load, so the two cannot
  // drift apart.
  EXPECT_EQ(storedValue(MAX_FIT_FL.name), std::nullopt) << "the hours themselves are not stored";
}

TEST_F(ComboCommandTest, IntCombosStoreTheirValueAndTheLiveLimitAsksTheTick) {
  choose(MAX_LIVE_SEL, "50");
  EXPECT_EQ(MAX_LIVE_SEL.current, 50);
  EXPECT_EQ(storedValue(MAX_LIVE_SEL.name), "50");
  // The click does not apply the limit itself but leaves a request for the tick.
  EXPECT_TRUE(maxLiveRequest);

  choose(RANGE, "20");
  EXPECT_EQ(storedValue(RANGE.name), "20");
  EXPECT_EQ(rangeNm, 20.0);
  // Metres are the nautical miles times 1852 plus a margin of 10000: 20 gives 37040 + 10000 =
  // 47040. Both units have to change together with the choice.
  EXPECT_EQ(rangeMetres, 20 * 1852 + 10000);

  choose(MATCHING_DEPTH, "3");
  EXPECT_EQ(storedValue(MATCHING_DEPTH.name), "3");

  // The last entry, whatever the list holds. The choice is stored at once but has no effect until
  // the liveries are scanned, and the log line says so.
  choose(AI_PACKAGE_SELECTOR, AI_PACKAGE_SELECTOR.allowedValues.back());
  EXPECT_EQ(storedValue(AI_PACKAGE_SELECTOR.name), AI_PACKAGE_SELECTOR.allowedValues.back());
  EXPECT_TRUE(logged("If you want to make this choice effective, you must start a Scan for liveries"));
}

TEST_F(ComboCommandTest, NinetyMinutesOfTimeShiftAreShownAndRestartTheTraffic) {
  choose(TIME_SHIFT_HOURS, "1");
  // The second choice adds up all three boxes: 0 days, 1 hour and 30 minutes make 60 + 30 = 90.
  // The days are stored too, although nobody touched their box.
  choose(TIME_SHIFT_MINS, "30");
  EXPECT_EQ(gf_statusText(), "Time shifted 90 minutes");
  EXPECT_TRUE(logged("Time shifted 90 minutes"));
  EXPECT_TRUE(timeShiftResetRequest);
  EXPECT_EQ(storedValue(TIME_SHIFT_DAYS.name), "0");
  EXPECT_EQ(storedValue(TIME_SHIFT_HOURS.name), "1");
  EXPECT_EQ(storedValue(TIME_SHIFT_MINS.name), "30");
}

TEST_F(ComboCommandTest, ACallsignWithMenuCharactersIsChosenExactly) {
  // An ampersand marks the access key in Windows menu texts and may be swallowed or doubled there,
  // so the choice has to come back letter for letter.
  CALLSIGN_2_OBJECTID.list->replace({"A&B/1", "K_L&M/1"});
  // The fixture filled this box before the list had these entries, and choose finds only what the
  // box holds.
  gf_fillCallsignObjectIdCombo();
  choose(CALLSIGN_2_OBJECTID, "K_L&M/1");
  EXPECT_EQ(gf_chosenCallsign(), "K_L&M/1");
  EXPECT_TRUE(objectIdLookupRequest);

  // Cleared by hand, as no tick runs to take it; the first choice would otherwise hide whether the
  // second one asks again.
  objectIdLookupRequest = false;
  choose(CALLSIGN_2_OBJECTID, "K_L&M/1");
  EXPECT_FALSE(objectIdLookupRequest) << "the same choice again asks for nothing";
}

}  // namespace
}  // namespace tlx::test
