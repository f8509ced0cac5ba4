// The main window's controls as created, its position from parameters.xml, and the saving
// of the position at the end.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include "core/settings_table.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/refused_open.h"

namespace tlx {
namespace {

using test::ShellTest;
using Kind = ControlKind;

// Compares the created controls with a fixed table, and follows the window position from
// parameters.xml to the opened window and back. Each coordinate is judged on its own: one at or
// beyond a limit of -30000 or 30000 is not used. On opening, its default of 400 or 20 takes its
// place and is written back; on saving, the previous value is kept. The file tests cover a
// missing, a broken and an unreadable parameters.xml, which all open the window at 400,20 but
// differ in what happens to the file and the log.
struct Expected {
  ControlId id;
  Kind kind;
  int32_t x, y, width, height;
  const char* text;
  bool enabled;
  bool checked;
};

// Every control in creation order, with the settings at their defaults.
const std::vector<Expected> allControls{
    {32789, Kind::ComboBox, 5, 114, 105, 21, "", true, false},      // SIM_CHOICE
    {32788, Kind::Edit, 111, 119, 1200, 16, "", false, false},      // ALL_INSTALL_PATH
    {32798, Kind::CheckBox, 5, 149, 12, 12, "", true, true},        // SCAN_LIVERIES
    {32799, Kind::CheckBox, 217, 149, 12, 12, "", true, true},      // LIG_AUTOMATIC
    {32790, Kind::ComboBox, 323, 142, 175, 21, "", true, false},    // AI_PACKAGE_SELECTOR
    {32800, Kind::CheckBox, 536, 149, 12, 12, "", true, true},      // LIG_PRIORITIZE
    {32771, Kind::CheckBox, 748, 149, 12, 12, "", true, false},     // ALWAYS_ON_TOP
    {32802, Kind::CheckBox, 5, 177, 12, 12, "", true, true},        // SCAN_AIRPORTS
    {32804, Kind::Button, 217, 175, 60, 20, "tblo", false, false},  //
    {32776, Kind::CheckBox, 748, 177, 12, 12, "", true, true},      // NAV_LIGHTS_WHILE_PARKED
    {32808, Kind::ComboBox, 217, 198, 40, 21, "", true, false},     // MATCHING_DEPTH
    {32809, Kind::CheckBox, 323, 205, 12, 12, "", true, true},      // LIGHT_AIRCRAFT
    {32810, Kind::CheckBox, 430, 205, 12, 12, "", true, true},      // HELICOPTERS
    {32811, Kind::CheckBox, 536, 205, 12, 12, "", true, true},      // HIGH_PERF_AIRCRAFT
    {32773, Kind::CheckBox, 748, 205, 12, 12, "", true, true},      // GUID_CHANGES
    {32818, Kind::ComboBox, 217, 226, 50, 21, "", true, false},     // RANGE
    {32819, Kind::CheckBox, 323, 233, 12, 12, "", true, true},      // AUTO_RANGE
    {32820, Kind::ComboBox, 455, 226, 70, 21, "", true, false},     // AR_ABOVE_HEIGHT
    {32821, Kind::CheckBox, 572, 233, 12, 12, "", true, false},     // AIRBORNE_ONLY
    {32858, Kind::ComboBox, 748, 226, 45, 21, "", true, false},     // TIME_SHIFT_DAYS
    {32834, Kind::CheckBox, 217, 289, 12, 12, "", true, true},      // COLLISION_USER_GND
    {32833, Kind::CheckBox, 323, 289, 12, 12, "", true, true},      // COLLISION_USER_AIR
    {32835, Kind::CheckBox, 430, 289, 12, 12, "", true, false},     // COLLISION_LIVE_PARKED_GND
    {32861, Kind::CheckBox, 652, 261, 12, 12, "", true, false},     // SIM_TIME
    {32859, Kind::ComboBox, 748, 254, 45, 21, "", true, false},     // TIME_SHIFT_HOURS
    {32828, Kind::Edit, 107, 259, 100, 16, "", false, false},       // BLOCK_CALLSIGN
    {32829, Kind::Button, 223, 257, 60, 20, "Unblock", false, false},
    {32830, Kind::Button, 305, 257, 60, 20, "cs->oid:", false, false},
    {32831, Kind::ComboBox, 375, 254, 100, 21, "", true, false},  // CALLSIGN_2_OBJECTID
    {32832, Kind::Button, 576, 257, 60, 20, "Block", false, false},
    {32862, Kind::CheckBox, 652, 289, 12, 12, "", true, false},  // KEEP_SIM_TIME_PAR
    {32860, Kind::ComboBox, 748, 282, 45, 21, "", true, false},  // TIME_SHIFT_MINS
    {32847, Kind::Button, 111, 313, 45, 20, "Now", false, false},
    {32848, Kind::ComboBox, 323, 310, 55, 21, "", true, false},  // MAX_PARK_SEL
    {32849, Kind::ComboBox, 536, 310, 55, 21, "", true, false},  // MAX_LIVE_SEL
    {32839, Kind::Edit, 217, 343, 50, 16, "", false, false},     // DESTINATION
    {32840, Kind::ComboBox, 353, 338, 45, 21, "", true, false},  // AIRP_RANGE
    {32841, Kind::ComboBox, 566, 338, 70, 21, "", true, false},  // AIRP_HEIGHT
    {32855, Kind::CheckBox, 652, 317, 12, 12, "", true, false},  // STRAIGHT_PBS_ONLY
    {32851, Kind::CheckBox, 5, 373, 12, 12, "", true, false},    // INITIAL_LOAD_ONLY
    {32853, Kind::CheckBox, 71, 373, 12, 12, "", true, false},   // WEEK
    {32852, Kind::CheckBox, 151, 373, 12, 12, "", true, false},  // PARK_SOFT
    {32850, Kind::ComboBox, 323, 366, 50, 21, "", true, false},  // parking_percentage
    {32854, Kind::ComboBox, 566, 366, 60, 21, "", true, false},  // MAX_FIT_FL
    {32856, Kind::CheckBox, 667, 373, 12, 12, "", true, false},  // RT_PARKTRAFFIC_ONLY
    {32838, Kind::Button, 758, 341, 90, 20, "Re-read", false, false},
    {32857, Kind::Button, 758, 369, 90, 20, "Flush static", false, false},
};

TEST_F(ShellTest, CreatesTheWindowWithItsControlsInOrder) {
  createWindow();
  const WindowSpec& spec = window_.createdWindow();
  EXPECT_EQ(spec.title, "ORVA");
  EXPECT_EQ(spec.position, (Point{400, 20}));
  EXPECT_EQ(spec.width, 880);
  EXPECT_EQ(spec.height, 476);
  // An ASSERT, because the loop below indexes spec.controls by the table's size and would read
  // past the end of a shorter list. The number has to change together with the table.
  ASSERT_EQ(spec.controls.size(), 47u);
  for (size_t i = 0; i < allControls.size(); ++i) {
    // Controls are matched by index, not by id, so one inserted in the middle makes every later
    // row fail until the table has it at the same place.
    const Expected& want = allControls[i];
    const ControlSpec& got = spec.controls[i];
    // Counts from 1, so the first failure label reads "control 1, id 32789".
    SCOPED_TRACE("control " + std::to_string(i + 1) + ", id " + std::to_string(want.id));
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.area, gf_rectAt(want.x, want.y, want.width, want.height));
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.checked, want.checked);
    // Enter is caught in exactly the three edit fields.
    EXPECT_EQ(got.catchesEnter, want.kind == Kind::Edit);
  }
}

TEST_F(ShellTest, MarksEachCheckBoxByItsSetting) {
  // Both settings are turned away from their defaults in the table above, unchecked for
  // ALWAYS_ON_TOP and checked for SCAN_LIVERIES. A list built from the defaults would fail both
  // checks.
  ALWAYS_ON_TOP.current = true;
  SCAN_LIVERIES.current = false;
  // The list is built directly, without opening a window, and has to follow the current values at
  // the time of the call.
  const std::vector<ControlSpec> controls = gf_mainWindowControls();
  for (const ControlSpec& control : controls) {
    if (control.id == ALWAYS_ON_TOP.controlId) {
      EXPECT_TRUE(control.checked);
    }
    if (control.id == SCAN_LIVERIES.controlId) {
      EXPECT_FALSE(control.checked);
    }
  }
}

// The position the window opens at, and what is stored afterwards.
TEST_F(ShellTest, OpensAtTheStoredPositionKeptAwayFromTheLimits) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> rows;
    Point opensAt;
    // An empty optional means that the file must have no such row afterwards, which differs from a
    // row holding the default.
    std::optional<std::string> storedX;
    std::optional<std::string> storedY;
  };
  // A usable pair is left as it is, negative values included. With x at -30000 and y at 77 the
  // window opens at 400,77, and 400 replaces the stored x while 77 stays. The limits themselves
  // already count as unusable. Where the rows are missing, the default is used but not written.
  const std::vector<Case> cases{
      {"stored position", {{"MAIN_WINDOW_X", "123"}, {"MAIN_WINDOW_Y", "-456"}}, {123, -456}, "123", "-456"},
      {"no position rows", {{"RANGE", "40"}}, {400, 20}, std::nullopt, std::nullopt},
      {"x at its minimum", {{"MAIN_WINDOW_X", "-30000"}, {"MAIN_WINDOW_Y", "77"}}, {400, 77}, "400", "77"},
      {"y at its maximum", {{"MAIN_WINDOW_X", "5"}, {"MAIN_WINDOW_Y", "30000"}}, {5, 20}, "5", "20"},
      {"beyond the limits",
       {{"MAIN_WINDOW_X", "40000"}, {"MAIN_WINDOW_Y", "-99999"}},
       {400, 20},
       "400",
       "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settings are global, so without this reset a position read in one case could carry over into
    // the next, most visibly into the one without position rows.
    test::resetShellState();
    writeRows(c.rows);
    // A window of its own for each case, so createdWindow() cannot return the one from the case
    // before.
    RecordingWindow window;
    ASSERT_TRUE(initInstance(&window, {}));
    EXPECT_EQ(window.createdWindow().position, c.opensAt);
    EXPECT_EQ(storedValue("MAIN_WINDOW_X"), c.storedX);
    EXPECT_EQ(storedValue("MAIN_WINDOW_Y"), c.storedY);
  }
}

TEST_F(ShellTest, FirstStartWithoutSettingsFileOpensAtTheDefault) {
  createWindow();
  EXPECT_EQ(window_.createdWindow().position, (Point{400, 20}));
  EXPECT_FALSE(std::filesystem::exists(parametersFile()));  // the run's start-up writes it
  // A missing file is normal on a first start, so nothing is logged, unlike for a broken file.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ShellTest, BrokenSettingsFileIsKeptAsBackupAndRemoved) {
  // Breaks off inside a tag, after a complete name and value. The expected 400,20 shows that the 7
  // is not picked up from a file that fails to parse.
  const std::string broken = "<root><parameters><parameter name=\"MAIN_WINDOW_X\" value=\"7\"";
  writeParameters(broken);
  createWindow();
  EXPECT_EQ(window_.createdWindow().position, (Point{400, 20}));
  EXPECT_FALSE(std::filesystem::exists(parametersFile()));
  // The backup must equal the broken text exactly, since the original is removed and this is the
  // only copy left.
  EXPECT_EQ(test::readFile(settings_ / "parameters0.xml"), broken);
  const std::string path = parametersFile().string();
  EXPECT_TRUE(logged("==> " + path + " failed to load, syntax error?"));
  EXPECT_TRUE(logged(" --> saved as 0.xml,  file removed"));
}

// The position is read before the run; an unreadable file is left for the run to report.
TEST_F(ShellTest, UnreadableSettingsFileOpensAtTheDefaultAndIsLeftAlone) {
  // Chosen so that reading the file would show: x would be corrected to 400 and written back, and
  // the window would open at y 7. Opening at 400,20 with the file unchanged rules out both.
  writeRows({{"MAIN_WINDOW_X", "-30000"}, {"MAIN_WINDOW_Y", "7"}});
  const std::string before = test::readFile(parametersFile());
  {
    // Lives only for this block. The refusal has to end before the file is read again below for
    // the comparison.
    const test::RefusedOpen refused(parametersFile());
    createWindow();
  }
  EXPECT_EQ(window_.createdWindow().position, (Point{400, 20}));
  EXPECT_EQ(test::readFile(parametersFile()), before);
  // A file that cannot be opened is not treated as a broken one: no backup is made and the file is
  // not removed.
  EXPECT_FALSE(std::filesystem::exists(settings_ / "parameters0.xml"));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ShellTest, SavesThePositionAtTheEnd) {
  // "previous" is the position held in the settings, "now" is where the window stands at the end,
  // and "stored" is what has to be kept.
  struct Case {
    const char* what;
    Point previous;
    Point now;
    Point stored;
  };
  const std::vector<Case> cases{
      {"moved", {400, 20}, {50, -60}, {50, -60}},
      // A window left at a limit (as a minimised one is) reopens where it was before.
      {"x at a limit", {300, 40}, {-30000, 70}, {300, 70}},
      {"y beyond the limit", {300, 40}, {10, 99999}, {10, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the fallback in memory only. The save has to take it from here, as no position row is
    // written beforehand in this test.
    MAIN_WINDOW_X.current = c.previous.x;
    MAIN_WINDOW_Y.current = c.previous.y;
    RecordingWindow window;
    window.moveWindow(c.now);
    gf_saveWindowPosition(&window);
    EXPECT_EQ(MAIN_WINDOW_X.current, c.stored.x);
    EXPECT_EQ(MAIN_WINDOW_Y.current, c.stored.y);
    // The rows are checked as well as the values in memory, and for both coordinates: one that
    // fell back is also written, so x at a limit still stores "300".
    EXPECT_EQ(storedValue("MAIN_WINDOW_X"), std::to_string(c.stored.x));
    EXPECT_EQ(storedValue("MAIN_WINDOW_Y"), std::to_string(c.stored.y));
  }
}

}  // namespace
}  // namespace tlx
