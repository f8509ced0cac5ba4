// The closing down with the local live-traffic service: every started reader is stopped and
// waited for, with or without a session, and the log-out is made only with one.
#include <gtest/gtest.h>

#include "core/program_paths.h"
#include "core/run_state.h"
#include "shell/closing_down.h"
#include "tests/support/temp_folder.h"
#include "tests/traffic/service_fixture.h"
#include "traffic/reader_control.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx::test {
namespace {

class ServiceClosingTest : public ServiceTest {
 protected:
  ServiceClosingTest() { gf_setTestSettingsFolder(settings.path()); }
  ~ServiceClosingTest() override { gf_setTestSettingsFolder(std::nullopt); }
  TempFolder settings;
};

TEST_F(ServiceClosingTest, ReadersStartedWithoutASessionAreStoppedAndNoLogOutIsSent) {
  // The stop comes first: a reader without a session may otherwise stop the run with an
  // error of its own before the test's reason is set.
  gf_requestStop(ExitReason::SIM_WAS_CLOSED, 0);
  gf_startWeatherReader();
  gf_startTrafficReader();
  gf_closingDown(nullptr);
  EXPECT_TRUE(weatherReader.stopped);
  EXPECT_TRUE(trafficReader.stopped);
  EXPECT_TRUE(requests("/v4/deauth").empty());
  EXPECT_TRUE(logged("Exiting: SIM WAS CLOSED"));
}

TEST_F(ServiceClosingTest, ARunWithASessionStopsBothReadersAndLogsOutOnce) {
  ASSERT_NO_FATAL_FAILURE(startReaders());
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  gf_closingDown(nullptr);
  EXPECT_TRUE(weatherReader.stopped);
  EXPECT_TRUE(trafficReader.stopped);
  EXPECT_EQ(requests("/v4/deauth").size(), 1U);
  EXPECT_TRUE(weatherReader.GUID.empty() || trafficReader.GUID.empty());
}

}  // namespace
}  // namespace tlx::test
