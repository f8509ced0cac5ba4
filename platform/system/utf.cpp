// UTF-8 <-> UTF-16 conversions written out by hand, so that both directions refuse the
// same malformed input on every platform.
#include "platform/system/utf.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tlx {
namespace {

// Decodes one code point at text[i], advancing i; nullopt on any malformed sequence.
std::optional<char32_t> lf_decodeUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  size_t length = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length. It catches overlong forms: C0 80 decodes to 0,
  // which is below 0x80, so it is refused.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above.
    return std::nullopt;
  }
  // Checked before the continuation bytes are read, so a sequence cut off at the end never reads
  // past the text.
  if (i + length > text.size()) return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = byte(i + k);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += length;
  return cp;
}

// Does not check cp: surrogates and values above 0x10FFFF must be kept out by the caller, as
// wide_to_utf8 does.
void lf_appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string wide_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        throw std::runtime_error("wide_to_utf8: invalid UTF-16");
      }
      // Joins the pair and steps over its low half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      throw std::runtime_error("wide_to_utf8: invalid UTF-16");
    }
    lf_appendUtf8(out, unit);
  }
  return out;
}

std::u16string utf8_to_wide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // No increment here: lf_decodeUtf8 moves i past each sequence it accepts, by at least one byte.
  for (size_t i = 0; i < text.size();) {
    const auto cp = lf_decodeUtf8(text, i);
    if (!cp) throw std::runtime_error("utf8_to_wide: invalid UTF-8");
    if (*cp >= 0x10000) {
      // The 20 bits left after subtracting 0x10000 are split in two tens: 0x1F600 leaves 0xF600,
      // giving D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((*cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((*cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(*cp);
    }
  }
  return out;
}

bool gf_isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!lf_decodeUtf8(text, i)) return false;
  }
  return true;
}

std::string gf_pathToUtf8(const std::filesystem::path& path) { return path.string(); }

}  // namespace tlx
