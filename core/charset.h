// Charsets of text files the program did not write, and the conversion of ANSI text.
//
// gf_detectTextCharset looks at the first bytes of a file; core/text_file.h reads the
// file into UTF-8 lines by the charset found. Any thread; no state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tlx {

enum class TextCharset : int32_t {
  ANSI = 0,                // Windows-1252
  Unicode = 1,             // UTF-16 little endian
  Unicode_big_endian = 2,  // UTF-16 big endian
  UTF8_with_BOM = 3,       // UTF-8 starting with EF BB BF
  UTF8_without_BOM = 4,    // UTF-8 or plain ASCII without a mark
  none_found = 5,          // the file could not be opened
};

// "ANSI", "Unicode", ... as the enumerators are spelt; std::out_of_range for any other value.
std::string charsetName(TextCharset charset);

// From the byte-order marks, the zero high bytes of BOM-less UTF-16, and otherwise a
// strict UTF-8 check of the first 4096 bytes: a character cut by the end of that sample
// is tolerated only when the file goes on beyond it. Anything invalid is ANSI.
TextCharset gf_detectTextCharset(const std::filesystem::path& path);

// Windows-1252 to UTF-8. Every byte converts: the five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) become the C1 control characters of the same value,
// U+0081 and so on, as the Windows converter maps them, so that no byte is lost.
std::string ansiToUtf8(std::string_view ansiText);

}  // namespace tlx
