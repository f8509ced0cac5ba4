// The painted calls of the main window: regions, lamps, counts, captions, parking
// statistics and the status line.
#include "shell/window_painting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/display_state.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "simlink/sim_link.h"
#include "tests/shell/shell_fixture.h"

namespace tlx {
namespace {

// Paints the main window into a recording painter and compares the calls, kept as strings, with
// expected ones. The input is global state: display values, settings, the simulator link's flags
// and the status texts, which each test sets before it paints. Most captions can be checked
// without a window; one is created only where the enabled state of a control matters. Since
// strings are compared whole, a change of position, colour or wording shows up as a missing call.
constexpr const char* green = "50,205,50";
constexpr const char* yellow = "255,255,0";
constexpr const char* red = "255,0,0";
constexpr const char* black = "0,0,0";
constexpr const char* grey = "160,160,160";

// Builds a text call as the painter records it: 3, 7, green and "ORVA" give "text 3,7 50,205,50
// 'ORVA'".
std::string lf_text(int x, int y, const char* colour, std::string_view text) {
  return "text " + std::to_string(x) + "," + std::to_string(y) + " " + colour + " '" + std::string(text) +
         "'";
}

class PaintingTest : public test::ShellTest {
 protected:
  // Each call uses a new painter, so the result holds one complete paint of the state at that
  // moment and nothing from earlier ones.
  std::vector<std::string> paint() {
    RecordingPainter painter;
    paintMainWindow(&painter);
    return painter.calls();
  }
  // Paints again on every call, so a test can change a value and ask at once. The call may stand
  // anywhere in the paint; its order is not checked.
  bool painted(const std::string& line) {
    const auto calls = paint();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }
  // The painted texts of one row, as "x colour 'text'".
  std::vector<std::string> textsOnRow(int y) {
    std::vector<std::string> found;
    const std::string mark = "," + std::to_string(y) + " ";
    for (const std::string& call : paint()) {
      if (!call.starts_with("text ")) continue;
      const size_t at = call.find(mark);
      // The first space after the coordinates must be the one that ends the mark, so a match
      // inside the text itself is refused. In "text 5,399 50,205,50 'EDDF'" the mark ",399 "
      // starts at 6 and the space is at 10. The call is kept as "5 50,205,50 'EDDF'", without its
      // row.
      if (at != std::string::npos && call.find(' ', 5) == at + mark.size() - 1)
        found.push_back(call.substr(5, at - 5) + call.substr(at + mark.size() - 1));
    }
    return found;
  }
};

TEST_F(PaintingTest, NotConnectedShowsTheRegionsAndRedAndBlackLamps) {
  const std::vector<std::string> calls = paint();
  // These calls must come first and in this order, because later ones draw over the filled
  // regions. The calls in the loop further down may stand anywhere.
  const std::vector<std::string> first{
      "fillRect 0,0,880,28 0,0,0",          "fillRect 0,28,880,112 0,0,0",
      "fillRect 0,112,880,392 153,204,255", "fillRect 0,392,880,448 0,0,0",
      "fillRect 0,448,880,476 50,205,50",   "line 0,28 880,28 255,255,255",
      "line 0,113 880,113 255,255,255",     "line 0,449 880,449 255,255,255",
      "line 0,392 880,392 255,255,255",     lf_text(3, 7, green, "Version 11.10.3"),
      lf_text(390, 7, green, "ORVA"),       "line 0,140 880,140 0,0,0",
  };
  // Without enough calls the range built on the next line would run past the end.
  ASSERT_GE(calls.size(), first.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + first.size()), first);
  for (const std::string& line : {
           std::string("line 642,140 642,308 0,0,0"),
           std::string("fillRect 397,30,425,112 255,0,0"),
           lf_text(398, 63, green, "Sim"),
           lf_text(5, 35, green, "MSFS"),
           lf_text(5, 91, red, "# liveries: ..."),
           lf_text(141, 91, yellow, "# simaddon: ..."),
           lf_text(278, 91, yellow, "# thirdp: ..."),
           std::string("fillRect 425,30,453,112 0,0,0"),
           lf_text(430, 63, green, "RT"),
           std::string("line 425,29 425,112 0,0,0"),
       }) {
    SCOPED_TRACE(line);
    EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end());
  }
  // Without a park airport the first row of the parking statistics stays empty.
  EXPECT_TRUE(textsOnRow(399).empty());
  EXPECT_EQ(calls.back(), "fillRect 0,448,880,476 50,205,50");  // the empty status line ends the paint
}

TEST_F(PaintingTest, SimulatorLampAndTextsFollowTheLink) {
  struct Case {
    const char* what;
    bool connected, running;
    const char* title;
    bool modelKnown;
    const char* lamp;
    const char* titleColour;
  };
  // The lamp is green only when the simulator is connected and running and the title is known;
  // with one of the last two missing it is yellow. An unrecognised model leaves the lamp green and
  // turns only the title yellow.
  const std::vector<Case> cases{
      {"connected, running, titled", true, true, "Airbus A320 Neo", true, green, green},
      {"connected, not running", true, false, "Airbus A320 Neo", true, yellow, yellow},
      {"connected, running, no title yet", true, true, "", true, yellow, yellow},
      {"model not recognised", true, true, "Some Jet", false, green, yellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simConnected = c.connected;
    runState.simRunning = c.running;
    displayState.userAircraftTitle.set(c.title);
    displayState.userModelKnown.set(c.modelKnown);
    gf_setSimulatorText("MSFS 2020 (11.0.282174.999)");
    // The previous case left a stand here, which would be appended to the simulator text.
    displayState.userStandText.set("");
    EXPECT_TRUE(painted(std::string("fillRect 397,30,425,112 ") + c.lamp));
    EXPECT_TRUE(painted(lf_text(5, 35, c.lamp, "MSFS 2020 (11.0.282174.999)")));
    // An empty title is still drawn, as a text call with nothing between the quotes.
    EXPECT_TRUE(painted(lf_text(5, 63, c.titleColour, c.title)));
    EXPECT_FALSE(painted(lf_text(5, 35, green, "MSFS")));
    displayState.userStandText.set("GATE 12");
    EXPECT_TRUE(painted(lf_text(5, 35, c.lamp, "MSFS 2020 (11.0.282174.999), user stand GATE 12")));
  }
}

// The lamp is black while idle, red when not logged in and green when logged in. The values on the
// right need more: the QNH a log-in and a number other than 0, the live count a log-in and a
// traffic lamp that is shown. So the failed log-in shows no QNH although 1013 is set.
TEST_F(PaintingTest, ServiceLampAndReaderValues) {
  struct Case {
    const char* what;
    bool idle, loggedIn;
    Lamp weather, traffic;
    int32_t qnh;
    const char* lamp;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  // notShown: positions where no text may be drawn.
  const std::vector<Case> cases{
      {"no log-in tried",
       true,
       false,
       Lamp::NotShown,
       Lamp::NotShown,
       0,
       black,
       {},
       {"458,63", "458,91", "642,63", "642,91"}},
      {"log-in failed",
       false,
       false,
       Lamp::Waiting,
       Lamp::Waiting,
       1013,
       red,
       {lf_text(458, 63, yellow, "Weather"), lf_text(458, 91, yellow, "Traffic")},
       {"642,63", "642,91"}},
      {"logged in, no QNH yet",
       false,
       true,
       Lamp::Waiting,
       Lamp::Working,
       0,
       green,
       {lf_text(458, 63, yellow, "Weather"), lf_text(458, 91, green, "Traffic"),
        lf_text(642, 91, green, "live:   7")},
       {"642,63"}},
      {"logged in, both working",
       false,
       true,
       Lamp::Working,
       Lamp::Working,
       1013,
       green,
       {lf_text(458, 63, green, "Weather"), lf_text(642, 63, green, "qnh: 1013"),
        lf_text(642, 91, green, "live:   7")},
       {}},
      {"short QNH right-aligned",
       false,
       true,
       Lamp::Working,
       Lamp::NotShown,
       987,
       green,
       {lf_text(642, 63, green, "qnh:  987")},
       {"458,91", "642,91"}},
  };
  // The count is set for all cases, so where "live:" is absent, the log-in or the lamp is the
  // reason and not a missing number.
  displayState.liveCount.set(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    displayState.serviceIdle.set(c.idle);
    displayState.loggedIn.set(c.loggedIn);
    displayState.weatherLamp.set(c.weather);
    displayState.trafficLamp.set(c.traffic);
    displayState.qnh.set(c.qnh);
    const std::vector<std::string> calls = paint();
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("fillRect 425,30,453,112 ") + c.lamp),
              calls.end());
    for (const std::string& line : c.shown)
      EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
    for (const std::string& at : c.notShown)
      EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [&](const std::string& l) {
        // The space after the position makes it match as a whole, not as the start of a longer
        // number.
        return l.starts_with("text " + at + " ");
      })) << at;
  }
}

// The paint without any counts shows "..." in yellow at these same places.
TEST_F(PaintingTest, AirportCountsAreGreenOnlyWhenThereAreSome) {
  displayState.simaddonAirportCount.set(3);
  displayState.thirdPartyAirportCount.set(12);
  EXPECT_TRUE(painted(lf_text(141, 91, green, "# simaddon: 3")));
  EXPECT_TRUE(painted(lf_text(278, 91, green, "# thirdp: 12")));
}

// Only 1 takes the singular; 0 is worded like 2.
TEST_F(PaintingTest, TimeShiftCaptionsSayDayOrDays) {
  for (const auto& [days, caption] : {std::pair{1, "day"}, std::pair{0, "days"}, std::pair{2, "days"}}) {
    SCOPED_TRACE(days);
    TIME_SHIFT_DAYS.current = days;
    EXPECT_TRUE(painted(lf_text(798, 231, black, caption)));
  }
  TIME_SHIFT_MINS.current = 1;
  EXPECT_TRUE(painted(lf_text(798, 287, black, "minute")));
  // An unusable time shift greys the captions but keeps their wording, so the minute set above
  // still reads "minute".
  displayState.timeShiftUsable.set(false);
  EXPECT_TRUE(painted(lf_text(652, 231, grey, "Time shift:")));
  EXPECT_TRUE(painted(lf_text(798, 287, grey, "minute")));
}

TEST_F(PaintingTest, LimitCaptionsWarnOfAZeroLimit) {
  struct Case {
    int32_t park, live;
    const char* parkColour;
    const char* liveColour;
  };
  // A limit of 0 turns its own caption yellow while the other is above 0, and both captions red
  // when both are 0. With 0 and 10, the park caption is yellow and the live caption stays black.
  for (const Case& c : {Case{0, 0, red, red}, Case{0, 10, yellow, black}, Case{10, 0, black, yellow},
                        Case{500, 500, black, black}}) {
    SCOPED_TRACE(std::to_string(c.park) + "/" + std::to_string(c.live));
    MAX_PARK_SEL.current = c.park;
    MAX_LIVE_SEL.current = c.live;
    EXPECT_TRUE(painted(lf_text(171, 315, c.parkColour, "Max park (static+live):")));
    EXPECT_TRUE(painted(lf_text(401, 315, c.liveColour, "Max live (park incl):")));
  }
}

TEST_F(PaintingTest, RenewalCaptionNeedsALoadedParkAirport) {
  struct Case {
    const char* what;
    bool loaded, busy, initialLoadOnly;
    int32_t minutes;
    std::vector<std::string> row;  // the texts at x 5 on the AIRP_RANGE row
  };
  // A full countdown of 20 shows nothing; the caption appears from 19 on. Busy parking hides it,
  // and with the initial load only, the text replaces the minutes although 19 are still set.
  const std::vector<Case> cases{
      {"no park airport", false, false, false, 19, {}},
      {"19 minutes to go", true, false, false, 19, {"5 0,0,0 '(next in 19 min)'"}},
      {"just renewed", true, false, false, 20, {}},
      {"initial load only", true, false, true, 19, {"5 0,0,0 '(no next ... )'"}},
      {"parking busy", true, true, false, 19, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    displayState.parkAirportLoaded.set(c.loaded);
    workBusy = c.busy;
    INITIAL_LOAD_ONLY.current = c.initialLoadOnly;
    renewalMinutes = c.minutes;
    std::vector<std::string> atFive;
    for (const std::string& text : textsOnRow(343))
      if (text.starts_with("5 ")) atFive.push_back(text);
    EXPECT_EQ(atFive, c.row);
  }
}

TEST_F(PaintingTest, CaptionsShowStatesOfTheirControls) {
  // The fixture installs no window by itself, so the caption is grey until createWindow has run.
  EXPECT_TRUE(painted(lf_text(343, 203, grey, "Light aircraft")));  // no window: no enabled box
  createWindow();
  EXPECT_TRUE(painted(lf_text(343, 203, black, "Light aircraft")));
  window_.enableControl(HELICOPTERS.controlId, false);
  EXPECT_TRUE(painted(lf_text(450, 203, grey, "Helicopters")));

  // The two captions warn in opposite directions: the livery scan is yellow while it is on, the
  // GUID changes while they are off. Both settings are on by default.
  EXPECT_TRUE(painted(lf_text(25, 147, yellow, "Scan for liveries")));
  SCAN_LIVERIES.current = false;
  EXPECT_TRUE(painted(lf_text(25, 147, black, "Scan for liveries")));
  EXPECT_TRUE(painted(lf_text(768, 203, black, "GUID changes")));
  GUID_CHANGES.current = false;
  EXPECT_TRUE(painted(lf_text(768, 203, yellow, "GUID changes")));

  // While no such airport is counted, nothing may be drawn at x 323 of this row.
  const std::vector<std::string> scanRow = textsOnRow(175);
  EXPECT_TRUE(std::none_of(scanRow.begin(), scanRow.end(),
                           [](const std::string& t) { return t.starts_with("323 "); }));
  displayState.tbloAirportCount.set(2);
  EXPECT_TRUE(painted(lf_text(323, 175, red, "Mail tblo.zip to tblo@example.org")));
  // The address in the caption is read from this setting at each paint, so a new value shows at
  // once.
  MAKER_CONTACT.set("orva@example.net");
  EXPECT_TRUE(painted(lf_text(323, 175, red, "Mail tblo.zip to orva@example.net")));
  MAKER_CONTACT.set(MAKER_CONTACT.defaultValue());

  displayState.objectIdText.set("12345");
  EXPECT_FALSE(painted(lf_text(476, 259, black, "12345")));  // no callsign chosen
  CALLSIGN_2_OBJECTID.set("DLH4AB");
  EXPECT_TRUE(painted(lf_text(476, 259, black, "12345")));
}

// While the parking file is unread the airport is yellow, and the stand count stays hidden
// although it is already 120.
TEST_F(PaintingTest, ParkingStatisticsOfAnUnreadFileShowOnlyTheAirport) {
  displayState.parkAirportText.set("EDDF");
  displayState.standCount.set(120);
  EXPECT_EQ(textsOnRow(399), (std::vector<std::string>{"5 255,255,0 'EDDF'"}));
  EXPECT_TRUE(textsOnRow(427).empty());
}

TEST_F(PaintingTest, ParkingStatisticsOfAReadFile) {
  DisplayState& d = displayState;
  d.parkAirportText.set("EDDF");
  d.parkFileRead.set(true);
  d.parkFileCode.set("EDDF");
  d.parkPublisherText.set("Aerosoft");
  d.handmadeFile.set(true);
  d.rtTrafficWeek.set(3);
  d.softMarker.set(true);
  d.qualityText.set("0.8");
  d.reservedStandName.set("V155");
  d.standUpdateCount.set(42);
  d.standCount.set(120);
  d.liveParkedCount.set(4);
  d.liveParkedHours.set(2.5F);
  d.maxParkCount.set(36);
  // The percentage is a display value of its own and is printed as set; 36 of the 120 stands make
  // the 30 that belongs here.
  d.maxParkPercent.set(30);
  d.staticCount.set(20);
  d.pendingStaticCount.set(16);
  d.staticParkedHours.set(3.0F);
  // The airport is green now that the file is read, the (h) comes from the handmade flag, and the
  // reserved stand is red because it has not been found yet.
  EXPECT_EQ(textsOnRow(399), (std::vector<std::string>{
                                 "5 50,205,50 'EDDF'",
                                 "85 50,205,50 ' EDDF, Aerosoft (h), wk=3'",
                                 "370 50,205,50 '*S*'",
                                 "430 50,205,50 'qf: 0.8'",
                                 "571 255,0,0 'reserved stand: V155'",
                                 "748 50,205,50 '# updates:   42'",
                             }));
  // The counts are padded to line up, while the fits drop a zero fraction: 2.5 stays "2.5" and 3.0
  // becomes "3". The 16 pending statics stand apart in yellow.
  EXPECT_EQ(textsOnRow(427), (std::vector<std::string>{
                                 "5 50,205,50 '# stands: 120'",
                                 "111 50,205,50 'parked live:   4'",
                                 "249 50,205,50 'average fit: 2.5'",
                                 "430 50,205,50 'static:  20'",
                                 "500 255,255,0 ' (16)'",
                                 "571 50,205,50 'average fit: 3'",
                                 "708 50,205,50 'max park:  36 (=30 %)'",
                             }));

  // The week history hides the statics' fit; parked traffic only hides quality and limit.
  d.weekMarker.set(true);
  // Once found, the reserved stand turns from red to green; its text stays the same.
  d.reservedStandFound.set(true);
  d.maxParkCount.set(0);
  RT_PARKTRAFFIC_ONLY.current = true;
  EXPECT_EQ(textsOnRow(399), (std::vector<std::string>{
                                 "5 50,205,50 'EDDF'",
                                 "85 50,205,50 ' EDDF, Aerosoft (h), wk=3'",
                                 "370 50,205,50 '*WS*'",
                                 "571 50,205,50 'reserved stand: V155'",
                                 "748 50,205,50 '# updates:   42'",
                             }));
  EXPECT_EQ(textsOnRow(427), (std::vector<std::string>{
                                 "5 50,205,50 '# stands: 120'",
                                 "111 50,205,50 'parked live:   4'",
                                 "249 50,205,50 'average fit: 2.5'",
                             }));
  // The limit has been 0 since the previous paint, which left it out altogether. With the flag off
  // again, the 0 is put into words as the last text of the row.
  RT_PARKTRAFFIC_ONLY.current = false;
  const std::vector<std::string> row2 = textsOnRow(427);
  EXPECT_EQ(row2.back(), "708 50,205,50 'no max park live'");
}

TEST_F(PaintingTest, StatusLineShowsTheErrorInPlaceOfTheStatus) {
  gf_setStatusText("Your liveries will be scanned", false);
  std::vector<std::string> calls = paint();
  // The status line ends the paint, so the last two calls are its background and its text; with an
  // empty status only the background is drawn.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"fillRect 0,448,880,476 50,205,50",
                                      lf_text(3, 455, yellow, "Your liveries will be scanned")}));
  // The status text is still set at this point, yet the paint ends with the error on a red
  // background instead.
  gf_setErrorLine("41: ORVA must be run from the ORVA folder!");
  calls = paint();
  EXPECT_EQ(
      std::vector<std::string>(calls.end() - 2, calls.end()),
      (std::vector<std::string>{"fillRect 0,448,880,476 255,0,0",
                                lf_text(3, 455, yellow, "41: ORVA must be run from the ORVA folder!")}));
}

}  // namespace
}  // namespace tlx
