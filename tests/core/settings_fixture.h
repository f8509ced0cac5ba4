// Test fixture for the settings: parameters.xml in a temporary settings folder, Log.txt
// captured in a temporary current folder, the headless window with a control for every
// setting, and every setting at its default before and after each test.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/recording_window.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {

// Every setting back at its default (PROGRAM_VERSION's default empty again), the derived
// range values and the control-helper flags at their start values.
void resetAllSettings();

// A control of the right kind for every setting and push button of the main window.
void addSettingControls(RecordingWindow* window);

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest();
  ~SettingsTest() override;

  std::filesystem::path parametersFile() const { return settings_ / "parameters.xml"; }
  // Copies fixtures/parameters/<name> to parametersFile().
  void useFixture(std::string_view name) const;
  std::string fixtureText(std::string_view name) const;
  void writeParameters(std::string_view text) const;
  std::string fileText() const;

  // The first stored value of the key in parametersFile(), and the number of its rows.
  std::optional<std::string> storedValue(std::string_view key) const;
  int rowCount(std::string_view key) const;

  std::vector<std::string> logLines() const { return log_.lines(); }
  bool logged(std::string_view line) const;
  // The lines logged after the first line equal to `after`.
  std::vector<std::string> linesAfter(std::string_view after) const;

  LogCapture log_;  // the current folder, holding Log.txt
  TempFolder settings_;
  RecordingWindow window_;
};

}  // namespace tlx::test
