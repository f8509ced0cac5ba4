// The control model shared by the windows: change marks, deferral, user input against
// program changes, writers on many threads.
#include "platform/gui/control_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tlx {
namespace {

// Fields not given here keep the defaults of ControlSpec. The tests rely on these: a new control
// is enabled, unchecked, and without entries or a selection.
ControlSpec lf_spec(ControlId id, ControlKind kind, std::string text = {}) {
  ControlSpec spec;
  spec.id = id;
  spec.kind = kind;
  spec.text = std::move(text);
  return spec;
}

// Holds one control of each kind under fixed ids: 1 the edit field, 2 the check box, 3 the combo
// box. Id 9 stays unused, so tests can take it for a missing control.
class ControlModelTest : public ::testing::Test {
 protected:
  ControlModelTest() {
    model_.add(lf_spec(1, ControlKind::Edit, "path"));
    model_.add(lf_spec(2, ControlKind::CheckBox));
    model_.add(lf_spec(3, ControlKind::ComboBox));
    // Set after the controls are added, so that wakes_ counts changes made by the tests and not
    // the setup.
    model_.setChangeListener([this] { ++wakes_; });
  }
  ControlModel model_;
  // Atomic because the last test changes the model from four threads at once, so the listener may
  // run on more than one of them.
  std::atomic<int> wakes_{0};
};

TEST_F(ControlModelTest, CreatedStateIsNoChangeAndSameValuesMarkNothing) {
  EXPECT_TRUE(model_.takeChanges().empty());
  // True means that the control exists and takes this kind of value, not that something changed.
  // The unchanged value leaves no mark and causes no wake.
  EXPECT_TRUE(model_.setText(1, "path"));
  EXPECT_TRUE(model_.setEnabled(2, true));
  EXPECT_TRUE(model_.setChecked(2, false));
  EXPECT_TRUE(model_.comboReset(3));
  EXPECT_TRUE(model_.comboSelect(3, std::nullopt));
  EXPECT_TRUE(model_.takeChanges().empty());
  EXPECT_EQ(wakes_, 0) << "nothing to show, nothing to wake for";
}

TEST_F(ControlModelTest, ChangesAreTakenOnceWithTheWholeStateAndTheirBits) {
  model_.comboAdd(3, "MSFS 2020");
  model_.comboAdd(3, "MSFS 2024");
  model_.comboSelect(3, 1);
  model_.setEnabled(1, false);
  model_.setText(1, "other");
  // Each of the five changes wakes the listener, even though nothing was taken in between.
  EXPECT_EQ(wakes_, 5);

  const auto changes = model_.takeChanges();
  // The five calls fold into one change per control, sorted by id and not by call order: the combo
  // box was changed first but comes second.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].id, 1);
  EXPECT_EQ(changes[0].what, changeText | changeEnabled);
  EXPECT_EQ(changes[0].state.text, "other");
  EXPECT_FALSE(changes[0].state.enabled);
  EXPECT_EQ(changes[1].id, 3);
  EXPECT_EQ(changes[1].what, changeEntries | changeSelection);
  EXPECT_EQ(changes[1].state.entries, (std::vector<std::string>{"MSFS 2020", "MSFS 2024"}));
  // Selections count from 0, so 1 is the second entry.
  EXPECT_EQ(changes[1].state.selection, 1);
  EXPECT_TRUE(model_.takeChanges().empty());
}

TEST_F(ControlModelTest, DeferredControlsStayMarkedForTheNextTake) {
  model_.comboAdd(3, "a");
  model_.setChecked(2, true);
  // Control 3 is held back and keeps its mark, while the change of control 2 is handed out and its
  // mark cleared.
  const auto first = model_.takeChanges({3});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].id, 2);
  model_.comboAdd(3, "b");
  const auto second = model_.takeChanges();
  ASSERT_EQ(second.size(), 1u);
  // A change carries the whole state at the time of the take, so the deferred "a" and the later
  // "b" arrive together.
  EXPECT_EQ(second[0].state.entries, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ControlModelTest, UserInputIsKeptUnlessAProgramChangeWaitsToBeShown) {
  model_.noteUserText(1, "typed");
  EXPECT_EQ(model_.text(1), "typed");
  EXPECT_TRUE(model_.takeChanges().empty()) << "the widget shows it already";

  model_.setText(1, "from program");
  // The program's text has not been taken yet, so it wins and the later typing is dropped.
  // Otherwise the widget would show one text and the model hold another.
  model_.noteUserText(1, "typed later");
  EXPECT_EQ(model_.text(1), "from program");

  for (const char* entry : {"a", "b", "c"}) model_.comboAdd(3, entry);
  model_.noteUserSelection(3, 0);
  EXPECT_EQ(model_.comboSelection(3), std::nullopt) << "picked from a list not yet shown";
  // Taking clears the waiting marks, and from here on the user's picks count again.
  model_.takeChanges();
  model_.noteUserSelection(3, 2);
  EXPECT_EQ(model_.comboSelection(3), 2);
  // Index 7 lies outside the three entries. It clears the selection instead of leaving the earlier
  // 2 in place.
  model_.noteUserSelection(3, 7);
  EXPECT_EQ(model_.comboSelection(3), std::nullopt);
  // One setText and three comboAdd calls make the four; the user's notes add none.
  EXPECT_EQ(wakes_, 4) << "only the program's changes wake the GUI thread";
}

TEST_F(ControlModelTest, KindsAndMissingControlsAreRefused) {
  struct Case {
    const char* what;
    bool answer;
    bool expected;
  };
  // The calls run while this array is filled, from top to bottom, so all of them are done before
  // the loop compares the stored answers.
  const Case cases[] = {
      {"check an edit field", model_.setChecked(1, true), false},
      {"fill a check box", model_.comboAdd(2, "x"), false},
      {"select in an edit field", model_.comboSelect(1, 0), false},
      {"text of a missing control", model_.setText(9, "x"), false},
      {"enable a missing control", model_.setEnabled(9, true), false},
      {"text of a combo box", model_.setText(3, "shown"), true},
      {"enable a check box", model_.setEnabled(2, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.answer, c.expected);
  }
  EXPECT_EQ(model_.isChecked(1), std::nullopt);
  EXPECT_FALSE(model_.isEnabled(9));
  // An empty prefix would fit any entry, so the missing answer comes from control 1 not being a
  // combo box.
  EXPECT_EQ(model_.comboSelectPrefix(1, ""), std::nullopt);
}

TEST_F(ControlModelTest, ThePrefixSearchSelectsAndMarksOnlyWhenItFinds) {
  for (const char* entry : {"AIG", "FSLTL"}) model_.comboAdd(3, entry);
  // Takes the marks of the two added entries, so that the selection is the only change left to
  // find below.
  model_.takeChanges();
  // The search ignores case: "fs" finds FSLTL at index 1. The failed search for "x" then leaves
  // that selection alone.
  EXPECT_EQ(model_.comboSelectPrefix(3, "fs"), 1);
  EXPECT_EQ(model_.comboSelectPrefix(3, "x"), std::nullopt);
  EXPECT_EQ(model_.comboSelection(3), 1);
  const auto changes = model_.takeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].what, changeSelection);
}

// Writers on several threads while the GUI thread keeps taking: what the GUI thread has
// taken at the end is the model's final state, so nothing written is lost to it.
TEST_F(ControlModelTest, TheLastTakeAfterConcurrentWritersShowsTheFinalState) {
  std::atomic<bool> writing{true};
  std::string shownText = "path";
  std::vector<std::string> shownEntries;
  // Until the join, only this thread touches shownText and shownEntries, which is why they need no
  // lock. The join hands them back to the test thread.
  std::thread gui([&] {
    while (writing.load()) {
      for (const auto& change : model_.takeChanges()) {
        if (change.what & changeText) shownText = change.state.text;
        if (change.what & changeEntries) shownEntries = change.state.entries;
      }
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([this, t] {
      for (int i = 0; i < 500; ++i) {
        // The texts of the writers never coincide: writer 0 uses 0 to 499, writer 1 uses 1000 to
        // 1499, and so on. No call is skipped for setting an equal text.
        model_.setText(1, std::to_string(t * 1000 + i));
        model_.comboAdd(3, std::to_string(t));
      }
    });
  for (auto& writer : writers) writer.join();
  writing.store(false);
  gui.join();
  // A change made after the GUI thread's last take is still marked, and this take picks it up.
  // Without it the comparison could fail by chance of timing.
  for (const auto& change : model_.takeChanges()) {
    if (change.what & changeText) shownText = change.state.text;
    if (change.what & changeEntries) shownEntries = change.state.entries;
  }
  EXPECT_EQ(shownText, model_.text(1));
  // 4 writers times 500 entries. Equal entries are kept, since each writer adds the same text 500
  // times.
  EXPECT_EQ(shownEntries.size(), 2000u);
}

}  // namespace
}  // namespace tlx
