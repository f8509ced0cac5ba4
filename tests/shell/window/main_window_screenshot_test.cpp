// The main window on a real (virtual) display in its "not connected" state: the bands,
// lines, lamps and texts on a screenshot, the controls in their places, and the close box
// that ends the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/gui/fltk/fltk_window.h"
#include "shell/main_window.h"
#include "shell/run_control.h"
#include "shell/window_events.h"
#include "shell/window_painting.h"
#include "tests/platform/window/x_events.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/screenshot.h"

namespace tlx {
namespace {

using test::Picture;

// Opens the real window, takes a picture of it and compares pixels with the painting colours. The
// window's loop runs on the test's thread, while a second thread waits for the picture and then
// clicks the close box, which ends the loop. The picture is examined only after that thread is
// joined, when the window has already closed. Flat areas are compared exactly, texts by counting
// pixels of roughly the right hue.
constexpr Rgb lightBlue = paintLightBlue;
constexpr Rgb green = paintGreen;
constexpr Rgb red = paintRed;
constexpr Rgb black = paintBlack;
constexpr Rgb white = paintWhite;

// Text is smoothed into its background, so its pixels are told by their hue.
bool lf_greenish(Rgb c) { return c.green > 120 && c.red < 100 && c.blue < 100; }
// The low limit for green keeps yellow, 255,255,0, from counting as red.
bool lf_reddish(Rgb c) { return c.red > 120 && c.green < 60 && c.blue < 60; }
bool lf_yellowish(Rgb c) { return c.red > 120 && c.green > 120 && c.blue < 60; }

// The right edge is cut to the window before the margin is taken off: in a window 880 wide, an
// area reaching to 900 is counted up to 878. The margin of 2 leaves out a control's border.
Rect lf_insideWindow(const Rect& r) {
  return {r.left + 2, r.top + 2, std::min(r.right, mainWindowWidth) - 2, r.bottom - 2};
}

class MainWindowScreenshotTest : public test::ShellTest {
 protected:
  // A skip in SetUp keeps the test body from running, so no window is opened without a display.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run under xvfb-run, as make test does";
  }
};

TEST_F(MainWindowScreenshotTest, NotConnectedWindowShowsItsBandsLampsAndControls) {
  // Well inside the virtual screen, which a window manager could otherwise move it into.
  writeRows({{"MAIN_WINDOW_X", "100"}, {"MAIN_WINDOW_Y", "50"}});
  // The fixture's own window_ only records calls, so this test needs a window of its own.
  FltkWindow window;
  ASSERT_TRUE(initInstance(&window, gf_mainWindowEvents(&window)));
  gf_installMainWindow(&window);
  const uint64_t windowId = window.nativeWindowId();
  ASSERT_NE(windowId, 0u);

  test::ScreenshotResult shot;
  // The thread writes shot and uses window by reference, so both must outlive it and shot may be
  // read only after the join.
  std::thread driver([&] {
    // The right size and one pixel each of the status line and the options area tell a painted
    // window from one that is still blank.
    shot = test::waitForScreenshot(windowId, [](const Picture& p) {
      return p.width == 880 && p.height == 476 && p.at(870, 470) == green && p.at(700, 160) == lightBlue;
    });
    test::XEventPlayer player(windowId);
    if (player.ok()) {
      player.closeBox();  // no run is active: the close ends the program
    } else {
      // Without X events nothing else would end the loop, and the join below would not be reached.
      // The -1 differs from the exit code expected there.
      window.quit(-1);
    }
  });
  const int exitCode = window.run();
  driver.join();
  gf_endRuns();
  // The window is a local variable, so the global pointer to it must be dropped before the test
  // returns.
  gf_installMainWindow(nullptr);

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(storedValue("MAIN_WINDOW_X"), "100");  // opened there, and saved at the end
  EXPECT_EQ(storedValue("MAIN_WINDOW_Y"), "50");
  // The picture is dereferenced next, so a failed screenshot has to end the test here.
  ASSERT_TRUE(shot.done) << shot.error;
  const Picture& p = *shot.picture;

  // Right and bottom edges lie outside a filled area: the simulator lamp ends at 425,112, so
  // 424,111 is its last pixel and 425 belongs to the line.
  test::expectPixels(p, {
                            {"header", 600, 14, black},
                            {"white line under the header", 600, 28, white},
                            {"status block", 300, 50, black},
                            {"simulator lamp", 410, 40, red},
                            {"simulator lamp's last pixel", 424, 111, red},
                            {"line between the lamps", 425, 45, black},
                            {"service lamp, idle", 440, 40, black},
                            {"white line over the options", 850, 113, white},
                            {"options area", 700, 160, lightBlue},
                            {"separator across", 100, 140, black},
                            {"short separator", 100, 168, black},
                            {"right of the short separator", 700, 168, lightBlue},
                            {"vertical separator", 642, 200, black},
                            {"white line over the statistics", 600, 392, white},
                            {"parking statistics, no park airport", 440, 420, black},
                            {"status line", 870, 470, green},
                        });

  // Smoothing leaves an unknown number of pixels in full colour, so only a minimum is asked for.
  EXPECT_GT(p.count({3, 7, 100, 22}, lf_greenish), 20) << "Version in green";
  EXPECT_GT(p.count({390, 7, 430, 22}, lf_greenish), 10) << "ORVA in green";
  EXPECT_GT(p.count({5, 35, 50, 50}, lf_greenish), 10) << "MSFS in green";
  EXPECT_GT(p.count({398, 63, 425, 78}, lf_greenish), 5) << "Sim in green on the red lamp";
  EXPECT_GT(p.count({5, 91, 100, 106}, lf_reddish), 20) << "# liveries: ... in red";
  EXPECT_GT(p.count({141, 91, 240, 106}, lf_yellowish), 20) << "# simaddon: ... in yellow";
  EXPECT_GT(p.count({278, 91, 370, 106}, lf_yellowish), 20) << "# thirdp: ... in yellow";

  for (const ControlSpec& control : gf_mainWindowControls()) {
    SCOPED_TRACE("control " + std::to_string(control.id));
    // Light blue is the background of the options area, so a single such pixel means that the
    // control is missing or out of place.
    EXPECT_EQ(p.count(lf_insideWindow(control.area), [](Rgb c) { return c == lightBlue; }), 0)
        << "the control covers its place";
  }
}

}  // namespace
}  // namespace tlx
