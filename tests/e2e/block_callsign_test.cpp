// The block field of the main window as a new user meets it, under a display: ORVA in the
// default run's working folder with an emulated simulator that never starts, so the run
// waits; xdotool (real keyboard and pointer events through the X server) clicks into the
// BLOCK_CALLSIGN field, types a callsign in lower case and presses Enter.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/x_window.h"
#include "tests/platform/window/x_events.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_folder.h"
#include "tools/default_run/default_setup.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path sourceFolder = ORVA_SOURCE_DIR;
constexpr const char* testKey = "orva-e2e-block-key";

// The BLOCK_CALLSIGN field, the "Unblock" button and the status band of the main window.
constexpr Rect blockField{107, 259, 207, 275};
constexpr Rect unblockButton{223, 257, 283, 277};
constexpr Rect statusBand{0, 448, 880, 476};
// Right of any callsign in the field: the click leaves the cursor after the text.
constexpr int clickX = 197;
constexpr int clickY = 267;

bool lf_white(Rgb c) { return c == Rgb{255, 255, 255}; }
bool lf_dark(Rgb c) { return c.red < 90 && c.green < 90 && c.blue < 90; }
bool lf_yellowish(Rgb c) { return c.red > 150 && c.green > 150 && c.blue < 90; }

// Runs xdotool with the arguments; true when it succeeded.
bool lf_xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

std::vector<Rgb> lf_crop(const Picture& picture, const Rect& area) {
  std::vector<Rgb> pixels;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) pixels.push_back(picture.at(x, y));
  return pixels;
}

std::optional<std::string> lf_storedValue(const fs::path& parameters, const char* key) {
  pugi::xml_document document;
  if (!document.load_file(parameters.c_str())) return std::nullopt;
  const pugi::xml_node row =
      document.child("root").child("parameters").find_child_by_attribute("parameter", "name", key);
  if (!row) return std::nullopt;
  return std::string(row.attribute("value").as_string());
}

void lf_storeValue(const fs::path& parameters, const char* key, const char* value) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(parameters.c_str()));
  pugi::xml_node list = document.child("root").child("parameters");
  pugi::xml_node row = list.find_child_by_attribute("parameter", "name", key);
  if (!row) {
    row = list.append_child("parameter");
    row.append_attribute("name") = key;
    row.append_attribute("value");
  }
  row.attribute("value") = value;
  ASSERT_TRUE(document.save_file(parameters.c_str()));
}

class BlockCallsignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run under xvfb-run, as make test does";
    ASSERT_TRUE(lf_xdotool("version >/dev/null")) << "xdotool is missing: tools/install-deps installs it";
    const int port = gf_freePort();
    files_ = gf_setUpDefaultRun({sourceFolder / "tools/default_run", folder_ / "home", port, testKey});
    // Its simulator launches after a month: the run waits for it.
    const fs::path scenario = files_.home / "never-starts.json";
    std::ofstream(scenario) << R"({"simulator": 2020, "launch_after_s": 2600000})"
                            << "\n";
    environment_ = gf_defaultRunEnvironment(files_);
    for (std::string& entry : environment_)
      if (entry.starts_with("ORVA_SIM_SCENARIO=")) entry = "ORVA_SIM_SCENARIO=" + scenario.string();
    const fs::path serviceLog = files_.home / "local-service.log";
    service_.emplace(std::vector<std::string>{ORVA_LOCAL_SERVICE, "--port", std::to_string(port), "--cert",
                                              files_.certFile.string(), "--key", files_.keyFile.string(),
                                              "--scenario", files_.trafficScenario.string(), "--site",
                                              (sourceFolder / "tools/download_site").string()},
                     gf_environmentWith({}, {std::string("ORVA_LOCAL_SERVICE_KEY=") + testKey}), files_.home,
                     serviceLog);
    ASSERT_TRUE(
        gf_waitUntil(10s, [&] { return gf_readFileText(serviceLog).find("serving") != std::string::npos; }));
  }

  void TearDown() override {
    if (HasFailure()) std::cout << "--- Log.txt ---\n" << gf_readFileText(files_.home / "Log.txt");
  }

  // ORVA started, its window found (after the window of the start before has gone: the X
  // server may give the new window the same id) and its block field usable (the start-up has
  // enabled it).
  uint64_t start(std::optional<ChildProcess>* orva, uint64_t before = 0) {
    if (before != 0) {
      EXPECT_TRUE(gf_waitUntil(30s, [] { return gf_findWindowByTitle("ORVA") == 0; }));
    }
    orva->emplace(std::vector<std::string>{ORVA_EXECUTABLE},
                  gf_environmentWith({"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "ORVA_RT_LICENSE",
                                      "ORVA_SIM_SCENARIO", "ORVA_SIM_TRACE"},
                                     environment_),
                  files_.home, files_.home / "orva-output.txt");
    uint64_t window = 0;
    EXPECT_TRUE(gf_waitUntil(30s, [&] {
      window = gf_findWindowByTitle("ORVA");
      return window != 0;
    }));
    const ScreenshotResult usable = waitForScreenshot(
        window,
        [](const Picture& p) {
          return p.width == 880 && lf_white(p.at(blockField.left + 85, blockField.top + 5));
        },
        60s);
    EXPECT_TRUE(usable.done) << "the block field is enabled " << usable.error;
    return window;
  }

  // Gives the field the keyboard as a user's click would.
  bool clickIntoField(uint64_t window) {
    return lf_xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(clickX) + " " +
                      std::to_string(clickY) + " click 1");
  }

  bool closeAndWait(ChildProcess* orva, uint64_t window) {
    XEventPlayer player(window);
    if (!player.ok()) return false;
    player.closeBox();
    return orva->waitFor(60s) == 0;
  }

  TempFolder folder_;
  DefaultRunFiles files_;
  std::vector<std::string> environment_;
  std::optional<ChildProcess> service_;
};

TEST_F(BlockCallsignTest, ACallsignTypedAndEnteredIsBlockedShownAndSavedInUpperCase) {
  std::optional<ChildProcess> orva;
  const uint64_t window = start(&orva);
  ASSERT_NE(window, 0u);
  const std::string id = std::to_string(window);
  std::string error;
  const std::optional<Picture> before = screenshotWindow(window, &error);
  ASSERT_TRUE(before) << error;
  EXPECT_LT(before->count(unblockButton, lf_dark), 5) << "\"Unblock\" is drawn disabled at first";

  ASSERT_TRUE(clickIntoField(window));
  ASSERT_TRUE(lf_xdotool("type --delay 30 klm1234"));
  ASSERT_TRUE(lf_xdotool("key Return"));
  ASSERT_TRUE(gf_waitUntil(20s, [&] {
    return lf_storedValue(files_.parametersFile, "BLOCK_CALLSIGN") == "KLM1234";
  })) << "parameters.xml holds the callsign in upper case";
  const ScreenshotResult blocked = waitForScreenshot(
      window, [](const Picture& p) { return p.count(unblockButton, lf_dark) >= 20; }, 20s);
  ASSERT_TRUE(blocked.done) << "\"Unblock\" is drawn enabled " << blocked.error;
  const std::vector<Rgb> typedField = lf_crop(*blocked.picture, blockField);

  EXPECT_LT(blocked.picture->count(statusBand, lf_yellowish), 30) << "Enter cleared the status text";

  ASSERT_TRUE(lf_xdotool("key Return"));
  const ScreenshotResult again = waitForScreenshot(
      window, [](const Picture& p) { return p.count(statusBand, lf_yellowish) >= 30; }, 20s);
  EXPECT_TRUE(again.done) << "the yellow \"already set\" text on the status band " << again.error;

  // Escape, then a click on "Unblock", whose effect shows that the Escape before it was handled.
  ASSERT_TRUE(lf_xdotool("key Escape"));
  ASSERT_TRUE(lf_xdotool("mousemove --window " + id + " 250 267 click 1"));
  const ScreenshotResult unblocked = waitForScreenshot(
      window, [](const Picture& p) { return p.count(unblockButton, lf_dark) < 5; }, 20s);
  EXPECT_TRUE(unblocked.done) << "the window still takes clicks after Escape " << unblocked.error;
  EXPECT_TRUE(orva->running()) << "Escape does not close the window";
  EXPECT_EQ(gf_findWindowByTitle("ORVA"), window);
  EXPECT_TRUE(closeAndWait(&*orva, window));

  // A second start where the stored setting fills the field, given the focus by the same click.
  lf_storeValue(files_.parametersFile, "BLOCK_CALLSIGN", "KLM1234");
  std::optional<ChildProcess> second;
  const uint64_t secondWindow = start(&second, window);
  ASSERT_NE(secondWindow, 0u);
  ASSERT_TRUE(clickIntoField(secondWindow));
  const ScreenshotResult stored = waitForScreenshot(
      secondWindow, [&](const Picture& p) { return lf_crop(p, blockField) == typedField; }, 20s);
  EXPECT_TRUE(stored.done) << "the typed field looks as the field the stored setting fills " << stored.error;
  EXPECT_TRUE(closeAndWait(&*second, secondWindow));
}

}  // namespace
}  // namespace tlx::test
