// Fixture of a park airport's visit: the airports working folder with its log and airport
// lookup, parameters.xml in a settings folder of its own, the headless window with a control
// for every setting, every setting at its default, and the visit's outward calls recorded.
// Everything the visit keeps between calls is back at its start when the fixture goes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/recording_window.h"
#include "tests/airports/airports_fixture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {

class VisitTest : public ::testing::Test {
 protected:
  VisitTest();
  ~VisitTest() override;

  // The value stored in parameters.xml under the key.
  std::optional<std::string> storedValue(std::string_view key) const;
  // The window's requests that name the control.
  std::vector<std::string> callsOf(uint16_t controlId) const;

  AirportsFolder folder_;
  TempFolder settings_;
  RecordingWindow window_;

  // What the visit handed to the run control's automatic range and the park elevation.
  static int autoRangeCalls;
  static std::vector<std::optional<double>> elevations;
};

// A stand file's "parkpos" element with the position, radius in metres and inner XML.
std::string parkposText(std::string_view id, double latitude, double longitude, double radiusMetres = 20.0,
                        std::string_view inner = "");

// A "parameter" element.
std::string parameterText(std::string_view name, std::string_view value);

}  // namespace tlx::test
