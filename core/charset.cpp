// Charset detection from a file's first bytes, and the Windows-1252 table.
#include "core/charset.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace tlx {
namespace {

constexpr size_t kSampleSize = 4096;

// Code points of the bytes 80 to 9F; the other bytes map to the same code point.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void lf_appendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The UTF-8 check of the sample. `cut` tells that the file goes on after the sample, so a
// sequence running past its end may be completed there.
bool lf_looksLikeUtf8(std::string_view sample, bool cut) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(sample[i]); };
  size_t i = 0;
  while (i < sample.size()) {
    const unsigned char lead = byte(i);
    size_t continuations = 0;
    unsigned char low = 0x80;  // limits of the byte after the lead
    unsigned char high = 0xBF;
    if (lead <= 0x7F) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
      if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuations = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (size_t k = 1; k <= continuations; ++k) {
      if (i + k >= sample.size()) return cut;
      const unsigned char next = byte(i + k);
      const bool inRange = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
      if (!inRange) return false;
    }
    i += continuations + 1;
  }
  return true;
}

}  // namespace

std::string charsetName(TextCharset charset) {
  static constexpr const char* kNames[] = {"ANSI",          "Unicode",          "Unicode_big_endian",
                                           "UTF8_with_BOM", "UTF8_without_BOM", "none_found"};
  const auto index = static_cast<int32_t>(charset);
  if (index < 0 || index >= static_cast<int32_t>(std::size(kNames))) {
    throw std::out_of_range("charsetName: unknown charset " + std::to_string(index));
  }
  return kNames[index];
}

TextCharset gf_detectTextCharset(const std::filesystem::path& path) {
  // A folder would open as a stream here; it is no file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return TextCharset::none_found;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return TextCharset::none_found;
  // One byte more than the sample tells whether the sample is the whole file.
  std::string bytes(kSampleSize + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  const size_t n = std::min<size_t>(bytes.size(), 4);
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };

  if (n >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return TextCharset::UTF8_with_BOM;
  if (n >= 2) {
    if (b(0) == 0xFF && b(1) == 0xFE) return TextCharset::Unicode;
    if (b(0) == 0xFE && b(1) == 0xFF) return TextCharset::Unicode_big_endian;
    if (b(1) == 0 && (n < 4 || b(3) == 0)) return TextCharset::Unicode;
    if (b(0) == 0 && (n < 4 || b(2) == 0)) return TextCharset::Unicode_big_endian;
  }
  const bool cut = bytes.size() > kSampleSize;
  const std::string_view sample = std::string_view(bytes).substr(0, kSampleSize);
  return lf_looksLikeUtf8(sample, cut) ? TextCharset::UTF8_without_BOM : TextCharset::ANSI;
}

std::string ansiToUtf8(std::string_view ansiText) {
  std::string out;
  out.reserve(ansiText.size() + ansiText.size() / 2);
  for (const char c : ansiText) {
    const auto value = static_cast<unsigned char>(c);
    const char32_t cp = value >= 0x80 && value <= 0x9F ? kCp1252High[value - 0x80] : value;
    lf_appendUtf8(cp, &out);
  }
  return out;
}

}  // namespace tlx
