// The main window's display model: initial values and the repaint of a changed field.
#include "core/display_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gui/recording_window.h"

namespace tlx {
namespace {

// Checks the display model's starting values, the repaint requests its fields send and the reading
// of a text while another thread replaces it. Fields report changes to the installed main window,
// here a recording one that the fixture installs before each test and uninstalls before the window
// is destroyed. A changed value thus becomes an "invalidate" line that a test can compare.
class DisplayStateTest : public testing::Test {
 protected:
  DisplayStateTest() { gf_installMainWindow(&window); }
  ~DisplayStateTest() override { gf_installMainWindow(nullptr); }
  RecordingWindow window;
};

TEST(DisplayStateInitial, ValuesBeforeAnyRun) {
  const DisplayState state;
  EXPECT_TRUE(state.userAircraftTitle.empty());
  EXPECT_TRUE(state.serviceIdle.get());
  EXPECT_TRUE(state.userModelKnown.get());
  EXPECT_TRUE(state.timeShiftUsable.get());
  EXPECT_FALSE(state.loggedIn.get());
  EXPECT_EQ(state.trafficLamp.get(), Lamp::NotShown);
  EXPECT_EQ(state.weatherLamp.get(), Lamp::NotShown);
  EXPECT_EQ(state.qnh.get(), 0);
  EXPECT_EQ(state.liveCount.get(), 0);
  // Parked hours start at -1, which stays distinct from a real value of 0 hours.
  EXPECT_EQ(state.staticParkedHours.get(), -1.0F);
  EXPECT_EQ(state.liveParkedHours.get(), -1.0F);
}

TEST_F(DisplayStateTest, AChangedFieldRepaintsItsRegionOnce) {
  DisplayState state;
  EXPECT_TRUE(state.qnh.set(1018));
  EXPECT_FALSE(state.qnh.set(1018));
  EXPECT_TRUE(state.staticCount.set(12));
  EXPECT_TRUE(state.userStandText.set("D7"));
  EXPECT_FALSE(state.userStandText.set("D7"));
  EXPECT_TRUE(state.timeShiftUsable.set(false));
  EXPECT_EQ(state.qnh.get(), 1018);
  EXPECT_EQ(state.userStandText.value(), "D7");
  // Four of the six set calls changed a value, so four requests are expected, in call order. The
  // QNH and the stand text share the region from 28 to 112; the repeated values add nothing.
  EXPECT_EQ(window.calls(), (std::vector<std::string>{
                                "invalidate 0,28,880,112 noerase",
                                "invalidate 0,392,880,448 noerase",
                                "invalidate 0,28,880,112 noerase",
                                "invalidate 0,112,880,392 noerase",
                            }));
}

// Writers replace a text while the painter copies it: every copy is one whole text.
TEST_F(DisplayStateTest, ATextIsNeverReadHalfReplaced) {
  DisplayText text(statusBlockRect);
  // The two texts differ in letter and in length, so a mixture or a wrong length equals neither.
  const std::string a(300, 'a');
  const std::string b(500, 'b');
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) text.set(i % 2 ? a : b);
    done = true;
  });
  bool allWhole = true;
  while (!done) {
    const std::string copy = text.value();
    // An empty copy is valid too: the reader may get there before the writer's first set.
    allWhole = allWhole && (copy.empty() || copy == a || copy == b);
  }
  writer.join();
  EXPECT_TRUE(allWhole);
}

}  // namespace
}  // namespace tlx
