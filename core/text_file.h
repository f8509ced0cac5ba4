// Text files as UTF-8 lines: splitting, reading (by charset), and writing.
//
// Files are opened in binary mode. Reading drops a leading UTF-8 byte-order mark and one
// "\r" before each "\n"; every writer ends its lines with a single "\n".
// Any thread; no shared state (a read failure is shown on the status line).
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "core/charset.h"

namespace tlx {

// Appends the lines of the bytes: "a\r\nb" gives a and b, "a\n" the one line a, "a\n\n"
// the line a and an empty line. A leading EF BB BF is dropped.
void splitTextLines(std::string_view bytes, std::vector<std::string>* lines);

// Appends the lines of the whole stream; nothing for a failed or empty stream.
void gf_readStreamLines(std::istream& in, std::vector<std::string>* lines);
std::vector<std::string> gf_readStreamLines(std::istream& in);

// The lines of a UTF-8 or ASCII file, replacing *lines; none (and no message) when the
// file cannot be opened.
void gf_readAllLines(const std::filesystem::path& path, std::vector<std::string>* lines, size_t reserveCount);
std::vector<std::string> gf_readAllLines(const std::filesystem::path& path, size_t reserveCount);

// Replaces *lines with the file's lines converted to UTF-8 from the charset (normally the
// one gf_detectTextCharset found). False without a message when the file cannot be opened;
// false with the status text "Read failed for '{}': {}" for an unknown charset or text
// that does not convert (invalid UTF-16).
bool gf_readLinesByCharset(std::vector<std::string>* lines, const std::filesystem::path& path,
                           TextCharset charset);

// Appends the lines of a UTF-16 stream. A byte-order mark decides the byte order and is
// dropped; without one the stream is taken in `byteOrder` (Unicode or Unicode_big_endian).
// A final odd byte is dropped. Raises std::runtime_error for invalid UTF-16.
void readUtf16Lines(std::istream& in, TextCharset byteOrder, std::vector<std::string>* lines);

// Write the text (plus "\n" when asked), or every line followed by "\n", replacing the
// file. False when the file cannot be opened or the write fails.
bool gf_writeTextFile(std::string_view text, const std::filesystem::path& path, bool addLineEnd);
bool gf_writeLinesToFile(const std::vector<std::string>& lines, const std::filesystem::path& path);
bool gf_writeLinesToFile(const std::list<std::string>& lines, const std::filesystem::path& path);
bool gf_writeLinesToFile(std::initializer_list<std::string> lines, const std::filesystem::path& path);

}  // namespace tlx
