// Window screenshots for tests: xwd run as a child process, its XWD output decoded here.
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <thread>

#include "tests/support/temp_folder.h"

// Runs xwd into a temporary file, checks and decodes that file into 8-bit colours, and repeats
// this until a caller's condition holds or the time runs out. A failure travels as an empty
// optional plus a text in the caller's error string, so polling can go on after it. Pixel counts
// and probes work on the decoded picture alone.
extern char** environ;

namespace tlx::test {
namespace {

// The XWD header: 25 big-endian 32-bit fields, then the window name, then the colour map
// (12 bytes an entry), then the rows of the picture.
enum XwdField {
  // The values are word indexes, not byte offsets: bitsPerPixel, 11, is read from byte 44.
  headerSize = 0,
  fileVersion = 1,
  pixmapFormat = 2,
  pixmapWidth = 4,
  pixmapHeight = 5,
  byteOrder = 7,
  bitsPerPixel = 11,
  bytesPerLine = 12,
  visualClass = 13,
  redMask = 14,
  greenMask = 15,
  blueMask = 16,
  colourCount = 19,
  fieldCount = 25,
};
constexpr uint32_t xwdVersion = 7;
constexpr uint32_t zPixmap = 2;
constexpr uint32_t trueColour = 4;
constexpr uint32_t directColour = 5;
constexpr size_t colourEntrySize = 12;

uint32_t lf_bigEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  // Without the cast to uint8_t, a byte from 0x80 up could be sign-extended and overwrite the
  // higher bits.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// One channel of a pixel scaled to 8 bits.
uint8_t lf_channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t value = (pixel & mask) >> shift;
  // The largest value the mask can hold maps to 255. Mask 0xF800 gives shift 11, 5 bits and top
  // 31, so a value of 16 becomes 16 * 255 / 31 = 131.
  const uint32_t top = (1u << bits) - 1;
  return static_cast<uint8_t>(value * 255 / top);
}

std::optional<Picture> lf_fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

}  // namespace

int64_t Picture::count(const Rect& area, const std::function<bool(Rgb)>& test) const {
  int64_t n = 0;
  // Clips the area to the picture, because at() does not check its coordinates; an area wholly
  // outside counts 0.
  for (int32_t y = std::max(0, area.top); y < std::min(height, area.bottom); ++y)
    for (int32_t x = std::max(0, area.left); x < std::min(width, area.right); ++x)
      if (test(at(x, y))) ++n;
  return n;
}

std::optional<Picture> readXwd(std::string_view bytes, std::string* error) {
  // Keeps the 25 header reads below inside the bytes: at least 100 are needed.
  if (bytes.size() < fieldCount * 4) return lf_fail(error, "shorter than an XWD header");
  uint32_t field[fieldCount];
  for (size_t i = 0; i < fieldCount; ++i) field[i] = lf_bigEndian32(bytes, i * 4);
  if (field[fileVersion] != xwdVersion) return lf_fail(error, "not an XWD file of version 7");
  if (field[pixmapFormat] != zPixmap) return lf_fail(error, "not a ZPixmap picture");
  if (field[visualClass] != trueColour && field[visualClass] != directColour)
    return lf_fail(error, "not a true-colour picture");
  const uint32_t bpp = field[bitsPerPixel];
  if (bpp != 24 && bpp != 32) return lf_fail(error, "unsupported pixel size " + std::to_string(bpp));

  Picture picture;
  picture.width = static_cast<int32_t>(field[pixmapWidth]);
  picture.height = static_cast<int32_t>(field[pixmapHeight]);
  const size_t stride = field[bytesPerLine];
  const size_t bytesPerPixel = bpp / 8;
  // The header size counts the window name too, so only the colour map is added: a header of 107
  // bytes and 256 colours put the first row at 107 + 3072 = 3179.
  const size_t start = size_t{field[headerSize]} + size_t{field[colourCount]} * colourEntrySize;
  // A stored size too big for int32_t turns negative in the cast and is refused here. The stride
  // may exceed the pixels' own bytes, as rows can be padded.
  if (picture.width <= 0 || picture.height <= 0 || stride < picture.width * bytesPerPixel)
    return lf_fail(error, "bad picture size");
  // The pixel loop has no bounds check of its own and relies on this one.
  if (bytes.size() < start + stride * picture.height) return lf_fail(error, "picture data cut short");

  const bool mostSignificantFirst = field[byteOrder] == 1;
  picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
  for (int32_t y = 0; y < picture.height; ++y) {
    const size_t row = start + stride * y;
    for (int32_t x = 0; x < picture.width; ++x) {
      uint32_t pixel = 0;
      for (size_t i = 0; i < bytesPerPixel; ++i) {
        const auto byte = static_cast<uint8_t>(bytes[row + x * bytesPerPixel + i]);
        // Bytes 11 22 33 (hex) give 0x112233 with the most significant first, otherwise 0x332211.
        pixel = mostSignificantFirst ? pixel << 8 | byte : pixel | uint32_t{byte} << (8 * i);
      }
      picture.pixels.push_back({lf_channel(pixel, field[redMask]), lf_channel(pixel, field[greenMask]),
                                lf_channel(pixel, field[blueMask])});
    }
  }
  return picture;
}

std::optional<Picture> screenshotWindow(uint64_t windowId, std::string* error) {
  TempFolder folder;
  const std::string out = (folder / "window.xwd").string();
  const std::string id = std::to_string(windowId);
  std::vector<std::string> args = {"xwd", "-silent", "-nobdrs", "-id", id, "-out", out};
  std::vector<char*> argv;
  // argv points into the strings of args, which must stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xwd", nullptr, nullptr, argv.data(), environ) != 0)
    return lf_fail(error, "xwd cannot be started (x11-apps)");
  int status = 0;
  pid_t waited = 0;
  // A signal can interrupt the wait before xwd ends, so EINTR means wait again.
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return lf_fail(error, "xwd failed");
  return readXwd(readFile(out), error);
}

ScreenshotResult waitForScreenshot(uint64_t windowId, const std::function<bool(const Picture&)>& done,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  ScreenshotResult result;
  for (;;) {
    std::optional<Picture> picture = screenshotWindow(windowId, &result.error);
    if (picture) {
      result.done = done(*picture);
      // Moved only after done has looked at it. A later failed attempt keeps this picture, and a
      // success does not clear an earlier error text, so done alone tells the outcome.
      result.picture = std::move(picture);
      if (result.done) return result;
    }
    // Checked after the attempt, so even a zero timeout takes one screenshot.
    if (std::chrono::steady_clock::now() >= deadline) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // pacing between polls only
  }
}

void expectPixels(const Picture& picture, const std::vector<PixelProbe>& probes) {
  for (const PixelProbe& probe : probes) {
    SCOPED_TRACE(probe.what);
    // Probes must lie inside the picture, since at() does not check.
    const Rgb c = picture.at(probe.x, probe.y);
    EXPECT_EQ(c, probe.colour) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
  }
}

}  // namespace tlx::test
