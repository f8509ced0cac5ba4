// The window port: the null window, the combo prefix rule and the recording window.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "platform/gui/recording_window.h"
#include "platform/gui/window.h"

namespace tlx {
namespace {

// Drives the window port without a display and checks the text log that the recording window keeps
// of the requests made to it. Control requests return whether they took effect, and refused ones
// are logged too, so the tests compare both the answers and the log. The fixture creates a full
// window from a spec, then plays input and posts messages, and its handlers append what reaches
// them to a shared list. Log lines are matched exactly, so a change of wording in the recorder
// breaks these tests.
TEST(WindowPort, NullWindowHasNoControlsUntilOneIsInstalled) {
  EXPECT_FALSE(gf_mainWindow().hasControl(7));
  EXPECT_FALSE(gf_mainWindow().setControlText(7, "x"));
  EXPECT_EQ(gf_mainWindow().comboSelection(7), std::nullopt);

  RecordingWindow window;
  window.addControl(7, ControlKind::Edit, "old");
  gf_installMainWindow(&window);
  EXPECT_TRUE(gf_mainWindow().setControlText(7, "new"));
  EXPECT_EQ(gf_mainWindow().controlText(7), "new");
  // The port was given the address of a local, so it is uninstalled before the window goes out of
  // scope; otherwise gf_mainWindow() would lead later tests to a destroyed object.
  gf_installMainWindow(nullptr);
  EXPECT_FALSE(gf_mainWindow().hasControl(7));
  // One entry only: adding the control, reading its text and the requests made while no window was
  // installed leave nothing in this log.
  EXPECT_EQ(window.calls(), std::vector<std::string>{"setText 7 'new'"});
}

TEST(WindowPort, ComboPrefixIgnoresAsciiCaseAndTakesTheFirstMatch) {
  const std::vector<std::string> entries = {"MSFS 2020", "MSFS 2024", "AIG, FSLTL", "aig"};
  struct Case {
    std::string_view prefix;
    std::optional<int32_t> index;
  };
  // The lowest matching index wins even over a later exact match: "aig" gives 2 ("AIG, FSLTL"),
  // not 3 ("aig"). A prefix longer than the entry never matches it, and the empty prefix matches
  // entry 0.
  const Case cases[] = {
      {"msfs", 0},         {"MSFS 2024", 1}, {"aig", 2},
      {"AIG, fsltl", 2},   {"", 0},          {"MSFS 2020 and more", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix));
    EXPECT_EQ(gf_findComboPrefix(entries, c.prefix), c.index);
  }
  // With no entries even the empty prefix has nothing to match, so the answer is nullopt and not
  // 0.
  EXPECT_EQ(gf_findComboPrefix({}, ""), std::nullopt);
}

TEST(RecordingWindow, CombosResetFillAndSelect) {
  RecordingWindow window;
  window.addControl(5, ControlKind::ComboBox);
  window.comboAdd(5, "stale");
  window.comboReset(5);
  for (const char* entry : {"2", "5", "10"}) window.comboAdd(5, entry);
  EXPECT_EQ(window.comboEntries(5), (std::vector<std::string>{"2", "5", "10"}));

  EXPECT_TRUE(window.comboSelectIndex(5, 2));
  EXPECT_EQ(window.comboSelection(5), 2);
  EXPECT_EQ(window.comboSelectPrefix(5, "7"), std::nullopt);
  EXPECT_EQ(window.comboSelection(5), 2) << "a failed prefix search keeps the selection";
  // The search returns the index of the entry it found: "1" is a prefix of "10" only, which is
  // entry 2.
  EXPECT_EQ(window.comboSelectPrefix(5, "1"), 2);
  // Valid indexes here are 0 to 2. Unlike a failed prefix search, an index past the end clears the
  // selection.
  window.comboSelectIndex(5, 3);
  EXPECT_EQ(window.comboSelection(5), std::nullopt) << "an index outside the entries selects nothing";
  // Selects an entry again, because the step before left none and clearing would otherwise prove
  // nothing.
  window.comboSelectIndex(5, 0);
  window.comboSelectIndex(5, std::nullopt);
  EXPECT_EQ(window.comboSelection(5), std::nullopt);
  EXPECT_EQ(window.calls().back(), "comboSelect 5 none");
}

// A request that finds no control of the right kind returns false and changes no state, but is
// still logged with a "(no control)" suffix. Queries are not logged at all.
TEST(RecordingWindow, RequestsForMissingOrOtherControlsChangeNothing) {
  RecordingWindow window;
  window.addControl(1, ControlKind::Edit, "text");
  window.addControl(2, ControlKind::CheckBox);

  EXPECT_FALSE(window.setChecked(1, true));
  EXPECT_FALSE(window.comboAdd(2, "x"));
  EXPECT_FALSE(window.enableControl(3, false));
  EXPECT_FALSE(window.isControlEnabled(3));
  // An edit field has no check mark, so the answer is nullopt, which differs from an unchecked
  // box.
  EXPECT_EQ(window.isChecked(1), std::nullopt);

  EXPECT_TRUE(window.isControlEnabled(1));
  EXPECT_TRUE(window.enableControl(1, false));
  EXPECT_FALSE(window.isControlEnabled(1));
  EXPECT_TRUE(window.setChecked(2, true));
  EXPECT_EQ(window.isChecked(2), true);
  window.showWarning("Could not open", "ORVA");

  // The warning is logged with its title first, although the call passes the text first.
  EXPECT_EQ(window.calls(),
            (std::vector<std::string>{"check 1 true (no control)", "comboAdd 2 'x' (no control)",
                                      "enable 3 false (no control)", "enable 1 false", "check 2 true",
                                      "warning 'ORVA' 'Could not open'"}));
}

TEST(RecordingWindow, InvalidationsFromManyThreadsAreAllKept) {
  RecordingWindow window;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&window, t] {
      // Four threads call the window with no lock of their own, so the recorder has to guard its
      // log itself.
      for (int i = 0; i < 100; ++i) window.invalidate({0, t, 880, 476}, i % 2 == 0);
    });
  for (auto& thread : threads) thread.join();
  const auto calls = window.calls();
  EXPECT_EQ(calls.size(), 400u);
  // Thread 3 alone uses top 3, and 50 of its 100 values of i are even, so exactly 50 entries carry
  // "erase".
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "invalidate 0,3,880,476 erase"), 50);
}

// The headless window as the shell drives it: created controls, played input, the loop.
class RecordingAppWindowTest : public ::testing::Test {
 protected:
  RecordingAppWindowTest() {
    spec_.title = "ORVA";
    spec_.position = {400, 20};
    spec_.width = 880;
    spec_.height = 476;
    // Each control differs in what the tests rely on: 10 starts disabled, 11 starts checked, 13
    // catches Enter and 14 does not.
    spec_.controls = {
        {10, ControlKind::Button, gf_rectAt(5, 5, 60, 20), "Now", false},
        {11, ControlKind::CheckBox, gf_rectAt(5, 30, 12, 12), "", true, true},
        {12, ControlKind::ComboBox, gf_rectAt(5, 50, 80, 21), ""},
        {13, ControlKind::Edit, gf_rectAt(5, 80, 80, 16), "EGLL", true, false, true},
        {14, ControlKind::Edit, gf_rectAt(5, 100, 80, 16), ""},
    };
    WindowEvents events;
    // The handler reads the control back from the window while it is being called, so the recorded
    // lines also prove that the new selection or text is stored before the command arrives. A
    // missing selection would show as -1.
    events.command = [this](ControlId id, ControlEvent event) {
      seen_.push_back(fmt::format("{} {}", id, static_cast<int>(event)));
      if (id == 12) seen_.push_back(fmt::format("selection {}", window_.comboSelection(12).value_or(-1)));
      if (id == 13 || id == 14) seen_.push_back("text " + window_.controlText(id).value_or("?"));
    };
    events.paint = [](Painter* painter) { painter->fillRect({0, 0, 880, 28}, {0, 0, 0}); };
    events.close = [this] { seen_.push_back("close"); };
    events.message = [this](AppMessage message) {
      seen_.push_back(message == AppMessage::StartRun ? "start" : "end");
      // Quitting from inside a handler is what ends run(), and 3 becomes its return value.
      if (message == AppMessage::EndProgram) window_.quit(3);
    };
    // EXPECT and not ASSERT, since ASSERT returns from the function and a constructor does not
    // allow that.
    EXPECT_TRUE(window_.create(spec_, std::move(events)));
  }

  WindowSpec spec_;
  RecordingWindow window_;
  std::vector<std::string> seen_;
};

TEST_F(RecordingAppWindowTest, CreationKeepsTheControlsWithTheirStates) {
  // Creation logs a single line for the whole window; its controls get no entries of their own.
  EXPECT_EQ(window_.calls(), std::vector<std::string>{"create 'ORVA' 400,20 880x476"});
  EXPECT_EQ(window_.createdWindow().controls, spec_.controls);
  EXPECT_FALSE(window_.isControlEnabled(10));
  EXPECT_EQ(window_.isChecked(11), true);
  EXPECT_EQ(window_.controlText(13), "EGLL");
  EXPECT_EQ(window_.windowPosition(), (Point{400, 20}));
  EXPECT_EQ(window_.paint(), std::vector<std::string>{"fillRect 0,0,880,28 0,0,0"});
}

TEST_F(RecordingAppWindowTest, PlayedInputReachesTheHandlerOnlyForControlsThatTakeIt) {
  window_.comboAdd(12, "a");
  window_.comboAdd(12, "b");
  struct Case {
    const char* what;
    bool accepted;
    bool expected;
  };
  // The inputs are played while this array is being filled, in the order written, so the loop
  // below only compares stored results and seen_ is already complete.
  const Case cases[] = {
      {"click a disabled button", window_.click(10), false},
      {"click a check box", window_.click(11), true},
      {"click a combo box", window_.click(12), false},
      {"choose an entry", window_.choose(12, 1), true},
      {"choose past the entries", window_.choose(12, 2), false},
      {"type into an edit field", window_.type(13, "KJFK"), true},
      {"Enter where it is caught", window_.pressEnter(13), true},
      {"Enter where it is not", window_.pressEnter(14), false},
      {"type into a check box", window_.type(11, "x"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.accepted, c.expected);
  }
  window_.pressClose();
  // The five refused inputs add nothing here. Typing and Enter on control 13 arrive as different
  // events, 3 and 2, both with the text already "KJFK".
  EXPECT_EQ(seen_, (std::vector<std::string>{"11 0", "12 1", "selection 1", "13 3", "text KJFK", "13 2",
                                             "text KJFK", "close"}));
  EXPECT_EQ(window_.isChecked(11), true) << "a click leaves the mark to the handler";
}

TEST_F(RecordingAppWindowTest, RunDeliversPostedMessagesInOrderUntilQuit) {
  // Posting from another thread while run() is entered here tests the hand-over between threads;
  // the messages may arrive before or after the loop starts.
  std::thread poster([this] {
    for (int i = 0; i < 3; ++i) window_.post(AppMessage::StartRun);
    window_.post(AppMessage::EndProgram);
    window_.post(AppMessage::StartRun);
  });
  EXPECT_EQ(window_.run(), 3);
  // run() can return while the last message is still being posted, so the join must come before
  // the log is counted.
  poster.join();
  EXPECT_EQ(seen_, (std::vector<std::string>{"start", "start", "start", "end"}));
  window_.setAlwaysOnTop(true);
  window_.moveWindow({-5, 7});
  EXPECT_TRUE(window_.isAlwaysOnTop());
  EXPECT_EQ(window_.windowPosition(), (Point{-5, 7}));
  const auto calls = window_.calls();
  // All four StartRun posts are logged, but the one posted after EndProgram is never delivered,
  // which is why seen_ holds just three.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "post StartRun"), 4);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "quit 3"), 1);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"alwaysOnTop true", "move -5,7"}));
}

TEST(RecordingPainter, KeepsEachDrawingCall) {
  RecordingPainter painter;
  painter.fillRect({0, 448, 880, 476}, {50, 205, 50});
  painter.drawLine(1, 2, 3, 4, {0, 0, 0});
  // The log puts the colour before the text, unlike the order of the arguments.
  painter.drawText(3, 455, "ready", {255, 255, 0});
  EXPECT_EQ(painter.calls(),
            (std::vector<std::string>{"fillRect 0,448,880,476 50,205,50", "line 1,2 3,4 0,0,0",
                                      "text 3,455 255,255,0 'ready'"}));
}

}  // namespace
}  // namespace tlx
