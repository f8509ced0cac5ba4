// The main window's push buttons as the user clicks them: the callsign block, the requests
// that the worker serves, "tblo" without a zip and "Now" with and without a park airport.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "airports/park_visit.h"
#include "core/display_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "core/status_line.h"
#include "engine/aircraft.h"
#include "engine/callsign_list.h"
#include "engine/parking_cycle.h"
#include "shell/second_tick.h"
#include "tests/shell/command_fixture.h"

namespace tlx::test {
namespace {

// The tests click the buttons through the headless window and check the settings, request flags,
// status text and enabled controls that follow. Blocking and unblocking take effect at the click.
// Work on the engine's data is only requested: the click sets an atomic flag, and the worker's
// gf_secondTick serves it later, which a test calls itself when it wants the result. Between the
// two the window must show that the request is pending and must not read the engine's list.
class ButtonCommandTest : public CommandTest {
 protected:
  // The list is global and would carry its aircraft into the next test.
  ~ButtonCommandTest() override { liveAircraftList.clear(); }

  void addLive(const char* callsign, MovementPhase phase) {
    AircraftData data;
    data.callsign = callsign;
    // The size grows with each call, so the ids 100, 101, 102 differ within a test.
    data.hexid = 100 + static_cast<int32_t>(liveAircraftList.size());
    LiveAircraft& live = liveAircraftList.emplace_back(data, PositionSample{}, 0.0);
    live.state = SimState::ACTIVE;
    live.phase = phase;
  }
  bool called(const std::string& call) const {
    // Keeping the calls in one local list makes begin() and end() belong to the same container.
    const auto calls = window_.calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

TEST_F(ButtonCommandTest, UnblockWithNothingBlockedOnlySaysSo) {
  clickEnabled(unblockButton);
  // The message appears in the status line only. It is no event worth keeping, so the log must not
  // have it.
  EXPECT_EQ(gf_statusText(), "Nothing to block or unblock...");
  EXPECT_FALSE(logged("Nothing to block or unblock..."));
  EXPECT_EQ(storedValue(BLOCK_CALLSIGN.name), std::nullopt) << "no setting changed";
  EXPECT_FALSE(blockChangedRequest);
  EXPECT_FALSE(enabled(blockButton)) << "no callsign is chosen";
}

TEST_F(ButtonCommandTest, UnblockFreesTheBlockedCallsign) {
  BLOCK_CALLSIGN.set("KLM1234");
  clickEnabled(unblockButton);
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "");
  // The store holds an empty text here, not a missing value: the unblocking was saved and so lasts
  // over a restart.
  EXPECT_EQ(storedValue(BLOCK_CALLSIGN.name), "");
  EXPECT_EQ(fieldText(BLOCK_CALLSIGN), "");
  EXPECT_FALSE(enabled(unblockButton));
  EXPECT_TRUE(logged("no more blocking of live aircraft 'KLM1234'"));
  EXPECT_TRUE(blockChangedRequest);
}

TEST_F(ButtonCommandTest, TheCallsignListIsFilledByTheWorkerAndBlockTakesTheChoice) {
  // Added in the reverse of the alphabetical order, so the sorted list below cannot come from the
  // order of adding.
  addLive("KLM15", MovementPhase::TAXI);
  addLive("BAW12", MovementPhase::FLYING);
  addLive("DLH4", MovementPhase::PARKED);  // parked aircraft are not listed
  COLLISION_USER_AIR.current = false;      // all of them stand where the user is
  clickEnabled(callsignListButton);
  clickEnabled(callsignListButton);  // a repeat before the tick changes nothing
  EXPECT_TRUE(callsignListRequest);
  EXPECT_EQ(window_.comboEntries(CALLSIGN_2_OBJECTID.controlId), std::vector<std::string>{""})
      << "the GUI thread does not read the engine's list";

  // The tick plays the worker: it clears the request and fills the list, whose first entry then
  // becomes the chosen callsign.
  gf_secondTick();
  EXPECT_FALSE(callsignListRequest);
  EXPECT_EQ(window_.comboEntries(CALLSIGN_2_OBJECTID.controlId),
            (std::vector<std::string>{"BAW12", "KLM15"}));
  EXPECT_EQ(gf_chosenCallsign(), "BAW12");
  EXPECT_TRUE(enabled(CALLSIGN_2_OBJECTID));
  EXPECT_TRUE(enabled(blockButton));

  choose(CALLSIGN_2_OBJECTID, "KLM15");
  EXPECT_EQ(gf_chosenCallsign(), "KLM15");
  // A new choice needs data from the engine, so it too is only requested.
  EXPECT_TRUE(objectIdLookupRequest);
  EXPECT_EQ(storedValue(CALLSIGN_2_OBJECTID.name), std::nullopt) << "the choice is not saved";

  clickEnabled(blockButton);
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "KLM15");
  EXPECT_EQ(storedValue(BLOCK_CALLSIGN.name), "KLM15");
  EXPECT_TRUE(blockChangedRequest);
  EXPECT_TRUE(enabled(unblockButton));
  // Blocking uses up the choice. The list is back to its single empty entry and both controls are
  // disabled until the list is filled again.
  EXPECT_EQ(gf_chosenCallsign(), "");
  EXPECT_EQ(window_.comboEntries(CALLSIGN_2_OBJECTID.controlId), std::vector<std::string>{""});
  EXPECT_FALSE(enabled(CALLSIGN_2_OBJECTID));
  EXPECT_FALSE(enabled(blockButton));
}

TEST_F(ButtonCommandTest, RequestButtonsSetTheirRequestAndWaitForTheWorker) {
  struct Row {
    const PushButton* button;
    std::atomic<bool>* request;
    // Pointers to the common base let a row name buttons and the DESTINATION setting side by side.
    std::vector<const WindowControl*> disabled;
  };
  const std::vector<Row> rows{
      {&callsignListButton, &callsignListRequest, {&blockButton}},
      {&reReadButton, &reReadRequest, {&reReadButton, &DESTINATION}},
      {&flushStaticButton, &flushStaticRequest, {&flushStaticButton}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button->name);
    // Some of these may be disabled already, such as the block button without a callsign. Enabling
    // them first makes sure that the click is what disables them.
    for (const WindowControl* control : row.disabled) window_.enableControl(control->controlId, true);
    clickEnabled(*row.button);
    // No tick runs in this test, so the flag stays set and the controls stay disabled.
    EXPECT_TRUE(*row.request);
    for (const WindowControl* control : row.disabled) EXPECT_FALSE(enabled(*control));
  }
  // The flush button is the last row, so its message is the one still shown.
  EXPECT_EQ(gf_statusText(), "All static parked aircraft will be removed ...");
  EXPECT_FALSE(logged("All static parked aircraft will be removed ..."));
}

TEST_F(ButtonCommandTest, TbloWithoutAZipShowsTheWarningBox) {
  clickEnabled(tbloButton);
  EXPECT_TRUE(called("warning 'ORVA' 'Could not open File Explorer at tblo.zip.'"));
  EXPECT_TRUE(called("invalidate 0,112,880,392 erase")) << "taken by no handler: the options repainted";
}

TEST_F(ButtonCommandTest, NowRenewsTheStaticParkingOnlyWithAParkAirport) {
  // Both counters start at 7, a value other than the 20 that a renewal sets, so a reset cannot go
  // unnoticed.
  renewalCountdown = 7;
  renewalMinutes = 7;
  clickEnabled(nowButton);
  EXPECT_FALSE(staticUpdateRequest) << "no park airport";
  EXPECT_EQ(renewalCountdown, 7);

  parkAirportLoaded = true;
  INITIAL_LOAD_ONLY.current = true;
  // The old text makes visible that the click clears the status line even when it requests no
  // renewal.
  gf_setStatusText("old", false);
  clickEnabled(nowButton);
  EXPECT_FALSE(staticUpdateRequest) << "Initial Load Only: no renewal";
  EXPECT_EQ(gf_statusText(), "");

  INITIAL_LOAD_ONLY.current = false;
  clickEnabled(nowButton);
  EXPECT_TRUE(staticUpdateRequest);
  // The countdown starts afresh at 20, so the next automatic renewal is counted from this click.
  EXPECT_EQ(renewalCountdown, 20);
  EXPECT_EQ(renewalMinutes, 20);
}

}  // namespace
}  // namespace tlx::test
