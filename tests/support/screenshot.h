// Test helpers for window tests: a screenshot of one X11 window taken with xwd (x11-apps),
// read by our own reader of the XWD file format.
//
// Call order: show the window, then poll waitForScreenshot until the picture shows what the
// test waits for (the window must be mapped and painted first, which takes an unknown
// time). Any thread; xwd opens its own display connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/window.h"

namespace tlx::test {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Rgb> pixels;  // row by row from the top left

  Rgb at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The pixels of the area (right and bottom outside it) for which the test holds.
  int64_t count(const Rect& area, const std::function<bool(Rgb)>& test) const;
};

// A pixel a test expects to have a colour, and what it stands for.
struct PixelProbe {
  const char* what;
  int32_t x;
  int32_t y;
  Rgb colour;
};
// A GoogleTest expectation for each probe, traced with what it stands for.
void expectPixels(const Picture& picture, const std::vector<PixelProbe>& probes);

// Reads an XWD file of a true-colour picture (24 or 32 bits per pixel, either byte order).
// Without a value error says why.
std::optional<Picture> readXwd(std::string_view bytes, std::string* error);

// Runs xwd on the window and reads its picture; no value when xwd failed (the window is
// not mapped yet) or its output cannot be read; error says why.
std::optional<Picture> screenshotWindow(uint64_t windowId, std::string* error);

// Takes screenshots until one satisfies done or the time runs out; gives the last picture
// taken (none when none could be taken) and whether done held for it.
struct ScreenshotResult {
  std::optional<Picture> picture;
  bool done = false;
  std::string error;
};
ScreenshotResult waitForScreenshot(uint64_t windowId, const std::function<bool(const Picture&)>& done,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace tlx::test
