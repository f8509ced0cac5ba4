// Enter in the main window's three edit fields: the callsign to block, the destination
// airport and the simulator's packages path, with their refused entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "airports/park_airports.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "engine/callsign_list.h"
#include "refdata/airport_database.h"
#include "shell/second_tick.h"
#include "tests/refdata/airports_fixture.h"
#include "tests/shell/command_fixture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;

// Sends one typed text at a time through enter() and checks what it leaves behind: the setting's
// value, its stored row, the text in the field, the status line and the log. Most of this state is
// global to the process, so a test first puts a setting, the callsign list or a request flag into
// a known state. An accepted callsign or destination is upper-cased before it is compared and
// kept; a refused entry leaves the old value. A new simulator path also asks for a restart.
class EditFieldCommandTest : public CommandTest {
 protected:
  // The airport table outlives a test, so it is emptied here, which also happens when an ASSERT
  // ends the test early. Otherwise EHAM and EDDF would still be known to later tests.
  ~EditFieldCommandTest() override { gf_resetAirportTable(); }
};

TEST_F(EditFieldCommandTest, ACallsignTypedInLowerCaseIsBlockedInUpperCaseOnce) {
  enter(BLOCK_CALLSIGN, "klm123");
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "KLM123");
  EXPECT_EQ(storedValue(BLOCK_CALLSIGN.name), "KLM123");
  EXPECT_EQ(fieldText(BLOCK_CALLSIGN), "KLM123");
  EXPECT_TRUE(enabled(unblockButton));
  EXPECT_TRUE(blockChangedRequest);
  EXPECT_EQ(gf_statusText(), "");

  // Cleared by hand, since only then can the second Enter show that it does not raise the flag.
  // "Klm123" becomes KLM123, equal to the blocked callsign, so just the message is new.
  blockChangedRequest = false;
  enter(BLOCK_CALLSIGN, "Klm123");
  EXPECT_EQ(gf_statusText(), "callsign 'KLM123' was already set ...");
  EXPECT_TRUE(logged("callsign 'KLM123' was already set ..."));
  EXPECT_EQ(fieldText(BLOCK_CALLSIGN), "KLM123");
  EXPECT_FALSE(blockChangedRequest);
}

TEST_F(EditFieldCommandTest, RefusedCallsignsPutTheStoredOneBack) {
  BLOCK_CALLSIGN.set("DLH4");
  // Two and nine characters are refused, while four and six are accepted in other tests. The
  // message quotes the text as typed, not upper-cased.
  for (const char* typed : {"k1", "klm123456"}) {
    SCOPED_TRACE(typed);
    enter(BLOCK_CALLSIGN, typed);
    EXPECT_EQ(gf_statusText(), std::string("callsign '") + typed + "' is not valid");
    EXPECT_EQ(fieldText(BLOCK_CALLSIGN), "DLH4");
    EXPECT_EQ(BLOCK_CALLSIGN.value(), "DLH4");
  }
  // set() stores no row and neither refused entry added one, so nothing is found.
  EXPECT_EQ(storedValue(BLOCK_CALLSIGN.name), std::nullopt);
}

TEST_F(EditFieldCommandTest, UpperCasingTouchesOnlyAsciiLetters) {
  // In UTF-8 this is C3 A9 74 C3 A9 31, and only 74 (t) may change, to 54 (T). The "1" is a
  // literal of its own because \xa91 would be read as one longer hex escape.
  enter(BLOCK_CALLSIGN,
        "\xc3\xa9t\xc3\xa9"
        "1");  // "été1": the accented letters stay as typed
  EXPECT_EQ(BLOCK_CALLSIGN.value(),
            "\xc3\xa9T\xc3\xa9"
            "1");
}

TEST_F(EditFieldCommandTest, AnEmptyEnterUnblocksOnlyWhatIsBlocked) {
  enter(BLOCK_CALLSIGN, "");
  EXPECT_FALSE(blockChangedRequest);
  EXPECT_EQ(storedValue(BLOCK_CALLSIGN.name), std::nullopt);

  // With a callsign blocked, the same empty Enter has work to do. The log line names KLM15, so the
  // old value must be taken before it is cleared.
  BLOCK_CALLSIGN.set("KLM15");
  enter(BLOCK_CALLSIGN, "");
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "");
  EXPECT_TRUE(logged("no more blocking of live aircraft 'KLM15'"));
  EXPECT_TRUE(blockChangedRequest);
}

TEST_F(EditFieldCommandTest, BlockingTheChosenCallsignEmptiesTheList) {
  CALLSIGN_2_OBJECTID.list->replace({"BAW12", "KLM15"});
  gf_chooseMovingCallsign("KLM15");
  enter(BLOCK_CALLSIGN, "klm15");
  EXPECT_EQ(gf_chosenCallsign(), "");
  // One empty entry remains, not an empty list, and BAW12 is gone too although it was not blocked.
  EXPECT_EQ(CALLSIGN_2_OBJECTID.list->copy(), std::vector<std::string>{""});
}

TEST_F(EditFieldCommandTest, DestinationEntries) {
  ASSERT_TRUE(readAirportsText(
      log_.folder().path(),
      airportsDocument(airportRow("EHAM", {52.3086, 4.7639}) + airportRow("EDDF", {50.0333, 8.5706}))));
  DESTINATION.set("EDDF");
  struct Row {
    const char* typed;
    std::string status;
    std::string stored;  // DESTINATION afterwards, also shown in the field
  };
  // The rows share one setting and run in order: the first four must leave EDDF in place, and the
  // last one changes it. EHAM has to stay last because the checks after the loop build on it.
  const std::vector<Row> rows{
      {"ehm", "destination 'ehm' is not valid", "EDDF"},
      {"eham1", "destination 'eham1' is not valid", "EDDF"},
      {"eddf", "destination 'EDDF' was already set ...", "EDDF"},
      {"xxxx", "destination 'XXXX' is unknown ...", "EDDF"},
      {"eham", "New destination: EHAM", "EHAM"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    enter(DESTINATION, row.typed);
    EXPECT_EQ(gf_statusText(), row.status);
    EXPECT_TRUE(logged(row.status));
    EXPECT_EQ(DESTINATION.value(), row.stored);
    EXPECT_EQ(fieldText(DESTINATION), row.stored);
  }
  EXPECT_EQ(storedValue(DESTINATION.name), "EHAM");
  EXPECT_FALSE(enabled(reReadButton));
  std::string first;
  // The list is reached only inside the callback. An empty list gives "", so front() is not called
  // on it and the comparison fails normally.
  gf_withParkAirports(
      [&first](std::list<ParkAirport>& list) { first = list.empty() ? "" : list.front().code; });
  EXPECT_EQ(first, "EHAM") << "the destination leads the park airports";

  enter(DESTINATION, "");
  EXPECT_EQ(DESTINATION.value(), "");
  EXPECT_EQ(storedValue(DESTINATION.name), "EHAM") << "emptied for this run only";
  EXPECT_TRUE(enabled(reReadButton));
  EXPECT_TRUE(logged("destination set to empty"));
}

TEST_F(EditFieldCommandTest, PackagesPathEntries) {
  TempFolder sim;
  fs::create_directories(sim / "packages" / "Community");
  // A folder whose name merely begins with Community, to show that the whole name has to match.
  fs::create_directories(sim / "other" / "Community.bak");
  const std::string packages = (sim / "packages").string();
  struct Row {
    std::string typed;
    std::string status;
    std::string stored;  // MSFS_INSTALL_PATH afterwards; a restart when it changed
  };
  // The first three forms all store the folder that holds Community: the folder itself, its
  // Community child, and that child with a trailing slash.
  const std::vector<Row> rows{
      {packages + "/Community", "Community path found, ORVA will restart ...", packages},
      {packages + "/Community/", "Community path found, ORVA will restart ...", packages},
      {packages, "Community path found, ORVA will restart ...", packages},
      {(sim / "missing").string(), "This install path does not exist: " + (sim / "missing").string(), ""},
      {(sim / "other" / "Community.bak").string(), "This path exists but is not a path to Community ...", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // Path and stop request are reset for each row, so a restart seen below belongs to this row
    // and a refused path must leave the value empty.
    MSFS_INSTALL_PATH.set("");
    gf_resetStopRequest();
    enter(ALL_INSTALL_PATH, row.typed);
    EXPECT_EQ(gf_statusText(), row.status);
    EXPECT_TRUE(logged(row.status));
    EXPECT_EQ(MSFS_INSTALL_PATH.value(), row.stored);
    if (row.stored.empty()) {
      EXPECT_FALSE(gf_stopRequested());
    } else {
      EXPECT_EQ(storedValue(MSFS_INSTALL_PATH.name), row.stored);
      EXPECT_EQ(gf_exitReason(), ExitReason::NEW_SETTINGS);
      EXPECT_EQ(gf_restartDelay(), 3);
    }
  }
}

TEST_F(EditFieldCommandTest, ThePathOfTheChosenSimulatorIsSetAndAnEmptyOneCleared) {
  // With this flag false, the shared path field works on MSFS_2024_INSTALL_PATH instead of
  // MSFS_INSTALL_PATH. Unlike an emptied destination, the empty path is stored, and no restart
  // follows.
  msfs2020Selected = false;
  MSFS_2024_INSTALL_PATH.set("/old");
  enter(ALL_INSTALL_PATH, "");
  EXPECT_EQ(storedValue(MSFS_2024_INSTALL_PATH.name), "");
  EXPECT_FALSE(gf_stopRequested());
}

TEST_F(EditFieldCommandTest, APathThatCannotBeTestedIsLoggedAndChangesNothing) {
  // A single name this long makes the file system report an error instead of a plain "does not
  // exist", which leads to the exception branch.
  const std::string tooLong = "/" + std::string(5000, 'a');  // ENAMETOOLONG
  enter(ALL_INSTALL_PATH, tooLong);
  bool loggedError = false;
  for (const std::string& line : log_.lines())
    loggedError = loggedError || line.starts_with("==> lf_newSimPath exception ");
  EXPECT_TRUE(loggedError);
  EXPECT_EQ(MSFS_INSTALL_PATH.value(), "");
  EXPECT_FALSE(gf_stopRequested());
  enter(BLOCK_CALLSIGN, "klm1");
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "KLM1") << "the window goes on";
}

TEST_F(EditFieldCommandTest, TypingAloneRunsNoCommand) {
  window_.enableControl(BLOCK_CALLSIGN.controlId, true);
  // Drops the calls made by creating and enabling controls, so the list below holds only what
  // typing caused.
  window_.clearCalls();
  window_.type(BLOCK_CALLSIGN.controlId, "klm1");
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "");
  EXPECT_EQ(window_.calls(), std::vector<std::string>{"invalidate 0,112,880,392 erase"});
}

}  // namespace
}  // namespace tlx::test
