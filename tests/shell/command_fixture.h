// Fixture of the window command tests: the run fixture's window with its controls as a run's
// start-up leaves them, played as the user would (click, choose, type and Enter), and every
// request the commands set cleared before and after each test.
#pragma once

#include <string>
#include <string_view>

#include "core/parameters.h"
#include "tests/shell/run_fixture.h"

namespace tlx::test {

class CommandTest : public RunTest {
 protected:
  CommandTest();
  ~CommandTest() override;

  // Enables the control (a button the run would have enabled by now) and clicks it.
  void clickEnabled(const WindowControl& control);
  // Picks the entry with that text in the combo box; fails the test when there is none.
  void choose(const WindowControl& control, std::string_view entry);
  // Types the text into the edit field and presses Enter there.
  void enter(const StringEditParameter& field, std::string_view text);

  std::string fieldText(const WindowControl& control);
  bool enabled(const WindowControl& control);
};

// Every request the window's commands set, and the flags they read, back to their start.
void resetCommandRequests();

}  // namespace tlx::test
