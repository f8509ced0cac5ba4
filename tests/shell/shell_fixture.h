// Test fixture for the main window: Log.txt captured in a temporary current folder,
// parameters.xml in a temporary settings folder, the headless window, and every setting,
// display value, run-state flag, status text and both service readers at its start value
// before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/recording_window.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {

// The display model, the simulator link's shown values, the service readers, the run state
// and the status line as a fresh process has them, and every setting at its default.
void resetShellState();

class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  ~ShellTest() override;

  // window_ made by initInstance with the main window's handlers, and installed.
  void createWindow();

  std::filesystem::path parametersFile() const { return settings_ / "parameters.xml"; }
  void writeParameters(std::string_view text) const { writeFile(parametersFile(), text); }
  // A parameters.xml holding just these rows.
  void writeRows(const std::vector<std::pair<std::string, std::string>>& rows) const;
  std::optional<std::string> storedValue(std::string_view key) const;
  bool logged(std::string_view line) const;

  LogCapture log_;  // the current folder, holding Log.txt
  TempFolder settings_;
  RecordingWindow window_;
};

}  // namespace tlx::test
