// The XWD reader behind the window tests' screenshots: pixel layouts and broken files.
#include <gtest/gtest.h>

#include "tests/support/screenshot.h"

namespace tlx {
namespace {

// Builds tiny XWD pictures in memory and passes them to test::readXwd, both intact and damaged. A
// Layout sets the pixel size, the order of the pixel bytes and the length of the colour map; the
// header itself is written most significant byte first in every case.
struct Layout {
  const char* what;
  uint32_t bitsPerPixel;
  uint32_t byteOrder;  // 0: least significant byte first
  uint32_t colourCount;
};

void lf_put32(std::string* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<char>(value >> shift & 0xFF));
}

// A 2 x 2 picture: red, green / blue, (17, 34, 51); rows padded to 4 bytes more than needed.
std::string lf_xwd(const Layout& layout) {
  const uint32_t bytesPerPixel = layout.bitsPerPixel / 8;
  // With 24 bits this is 2 * 3 + 4 = 10 bytes, so a reader that derives the row length from the
  // width goes wrong on the second row.
  const uint32_t stride = 2 * bytesPerPixel + 4;
  const std::string name = "demo";
  // The 25 fields take 100 bytes; "demo" and its terminator make the header 105.
  const uint32_t header = 100 + static_cast<uint32_t>(name.size()) + 1;
  const uint32_t fields[25] = {
      header, 7, 2,        24,       2,        2, 0,   layout.byteOrder,   32, 0, 32, layout.bitsPerPixel,
      stride, 4, 0xFF0000, 0x00FF00, 0x0000FF, 8, 256, layout.colourCount, 2,  2, 0,  0,
      0};
  std::string bytes;
  for (const uint32_t field : fields) lf_put32(&bytes, field);
  bytes += name;
  bytes.push_back('\0');
  // Colour map entries are 12 bytes each and lie between name and pixels, so three of them move
  // the pixels by 36 bytes.
  bytes.append(12 * layout.colourCount, '\x7f');
  const uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x112233};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      const uint32_t pixel = pixels[y * 2 + x];
      for (uint32_t i = 0; i < bytesPerPixel; ++i) {
        // Red, 0xFF0000, in 24 bits becomes 00 00 FF with the least significant byte first, and FF
        // 00 00 the other way.
        const uint32_t shift = layout.byteOrder == 0 ? 8 * i : 8 * (bytesPerPixel - 1 - i);
        bytes.push_back(static_cast<char>(pixel >> shift & 0xFF));
      }
    }
    bytes.append(4, '\0');
  }
  return bytes;
}

TEST(ScreenshotReader, ReadsTrueColourPicturesInEitherByteOrder) {
  const Layout layouts[] = {{"32 bits, LSB first", 32, 0, 0},
                            {"32 bits, MSB first", 32, 1, 0},
                            {"24 bits with a colour map", 24, 0, 3}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    std::string error;
    const auto picture = test::readXwd(lf_xwd(layout), &error);
    // Must stop the test on failure, because the lines below dereference the picture.
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->at(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(picture->at(1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(picture->at(0, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(picture->at(1, 1), (Rgb{17, 34, 51}));
    EXPECT_EQ(picture->count({0, 0, 2, 2}, [](Rgb c) { return c.red == 255 || c.blue == 255; }), 2);
  }
}

TEST(ScreenshotReader, RefusesFilesItCannotRead) {
  const std::string good = lf_xwd({"", 32, 0, 0});
  std::string wrongVersion = good;
  // Byte 7 is the low byte of the second header field, the version, which changes from 7 to 6.
  wrongVersion[7] = 6;
  std::string sixteenBits = good;
  // Bits per pixel is the twelfth field, bytes 44 to 47, so this turns 32 into 16.
  sixteenBits[47] = 16;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The last row ends in 4 padding bytes, so cutting 5 is the smallest cut that loses part of a
  // pixel.
  const Case cases[] = {{"empty", ""},
                        {"header only", good.substr(0, 100)},
                        {"last row cut short", good.substr(0, good.size() - 5)},
                        {"another version", wrongVersion},
                        {"16 bits per pixel", sixteenBits}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(test::readXwd(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tlx
