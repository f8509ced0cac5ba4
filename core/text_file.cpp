// Reading text files into UTF-8 lines by charset, and writing text files.
#include "core/text_file.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <stdexcept>

#include "core/log.h"
#include "core/status_line.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

// Turns text files in several charsets into UTF-8 lines and writes text or lines back out. Reading
// loads the whole stream into one string and cuts it with splitTextLines, which holds the rules
// for line ends and the UTF-8 mark. UTF-16 is decoded before the cut, ANSI after it, line by line.
// Reading by charset turns exceptions into a status text and false. The writers end in
// lf_closeAfterWriting, whose result covers the earlier writes too.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A failed read goes to the status line, which logs it too.
void lf_showReadFailure(std::string_view text) { gf_setStatusText(text, true); }

// A folder opens as a stream on this platform, with an absurd length; it is no text file.
std::ifstream lf_openForReading(const std::filesystem::path& path) {
  std::error_code ec;
  // The error code keeps a missing or unreachable path from raising here; the open below fails
  // instead. The stream returned for a folder was never opened, so callers see is_open false in
  // both cases.
  if (std::filesystem::is_directory(path, ec)) return {};
  return std::ifstream(path, std::ios::binary);
}

// The whole stream from its start; nothing for a failed, empty or unseekable stream.
std::optional<std::string> lf_readWholeStream(std::istream& in, std::streamoff minimumLength) {
  if (in.fail()) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  // tellg gives -1 when the seek failed, so this one test catches unseekable streams as well as
  // short ones. clear must come before the rewind, since seekg does nothing while the fail bit is
  // set.
  if (length < minimumLength) {
    in.clear();
    in.seekg(0, std::ios::beg);
    return std::nullopt;
  }
  in.seekg(0, std::ios::beg);
  std::string bytes(static_cast<size_t>(length), '\0');
  in.read(bytes.data(), length);
  // read may deliver fewer bytes than the measured length; without this cut the text would end in
  // zero bytes.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

bool lf_closeAfterWriting(std::ofstream* out) {
  out->flush();
  out->close();
  // Buffered bytes may leave the program only at flush or close, so the state is tested after
  // both. An earlier failed insert still shows here, as the fail bit stays set.
  return !out->fail();
}

template <typename Lines>
bool lf_writeLines(const Lines& lines, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.is_open()) return false;
  for (const auto& line : lines) out << line << '\n';
  return lf_closeAfterWriting(&out);
}

}  // namespace

void splitTextLines(std::string_view bytes, std::vector<std::string>* lines) {
  if (bytes.size() > 2 && bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Only one is cut, so "a\r\r\n" keeps a '\r'. A last line without '\n' loses its '\r' too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines->emplace_back(line);
    // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
}

void gf_readStreamLines(std::istream& in, std::vector<std::string>* lines) {
  if (const auto bytes = lf_readWholeStream(in, 1)) splitTextLines(*bytes, lines);
}

std::vector<std::string> gf_readStreamLines(std::istream& in) {
  std::vector<std::string> lines;
  gf_readStreamLines(in, &lines);
  return lines;
}

void gf_readAllLines(const std::filesystem::path& path, std::vector<std::string>* lines,
                     size_t reserveCount) {
  lines->clear();
  std::ifstream in = lf_openForReading(path);
  if (!in.is_open()) return;
  lines->reserve(reserveCount);
  gf_readStreamLines(in, lines);
}

std::vector<std::string> gf_readAllLines(const std::filesystem::path& path, size_t reserveCount) {
  std::vector<std::string> lines;
  gf_readAllLines(path, &lines, reserveCount);
  return lines;
}

void readUtf16Lines(std::istream& in, TextCharset byteOrder, std::vector<std::string>* lines) {
  const auto bytes = lf_readWholeStream(in, 2);
  if (!bytes) return;
  // char may be signed: without the cast, 0xFF could compare as -1 and miss the mark.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>((*bytes)[i]); };
  bool bigEndian = byteOrder == TextCharset::Unicode_big_endian;
  size_t start = 0;
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    bigEndian = false, start = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    bigEndian = true, start = 2;
  }
  // A final odd byte is half a unit: it cannot be decoded and is dropped.
  const size_t unitCount = (bytes->size() - start) / 2;
  std::u16string units(unitCount, u'\0');
  for (size_t u = 0; u < unitCount; ++u) {
    // Example: the bytes 20 AC in big-endian order, or AC 20 in little-endian order, give hi 0x20
    // and lo 0xAC, so the unit 0x20AC.
    const unsigned hi = bigEndian ? byte(start + 2 * u) : byte(start + 2 * u + 1);
    const unsigned lo = bigEndian ? byte(start + 2 * u + 1) : byte(start + 2 * u);
    units[u] = static_cast<char16_t>(hi << 8 | lo);
  }
  // The cut comes after decoding because a 0x0A byte can be half of another character: U+010A is
  // 01 0A in big-endian order.
  splitTextLines(wide_to_utf8(units), lines);
}

bool gf_readLinesByCharset(std::vector<std::string>* lines, const std::filesystem::path& path,
                           TextCharset charset) {
  try {
    lines->clear();
    std::ifstream in = lf_openForReading(path);
    // An unopened stream passes through the readers and yields no lines; is_open is tested only
    // afterwards. An unknown charset is therefore reported even when the file is missing.
    switch (charset) {
      case TextCharset::Unicode:
      case TextCharset::Unicode_big_endian:
        readUtf16Lines(in, charset, lines);
        break;
      case TextCharset::UTF8_with_BOM:
        gf_readStreamLines(in, lines);
        // A second mark behind the first one.
        if (!lines->empty() && lines->front().starts_with(kUtf8Bom)) lines->front().erase(0, kUtf8Bom.size());
        break;
      case TextCharset::UTF8_without_BOM:
        gf_readStreamLines(in, lines);
        break;
      case TextCharset::ANSI: {
        std::vector<std::string> ansiLines;
        ansiLines.reserve(2048);
        gf_readStreamLines(in, &ansiLines);
        lines->reserve(ansiLines.size());
        for (const auto& line : ansiLines) lines->push_back(ansiToUtf8(line));
        break;
      }
      default:
        throw std::runtime_error(
            fmt::format("file {} has unknown charset: {}", gf_pathToUtf8(path), charsetName(charset)));
    }
    if (!in.is_open()) return false;
    in.close();
    return true;
  } catch (const std::exception& e) {
    lf_showReadFailure(fmt::format("Read failed for '{}': {}", gf_pathToUtf8(path), e.what()));
    return false;
  }
}

bool gf_writeTextFile(std::string_view text, const std::filesystem::path& path, bool addLineEnd) {
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.is_open()) return false;
  out << text;
  // Added even when the text already ends in one: "a\n" becomes "a\n\n".
  if (addLineEnd) out << '\n';
  return lf_closeAfterWriting(&out);
}

bool gf_writeLinesToFile(const std::vector<std::string>& lines, const std::filesystem::path& path) {
  return lf_writeLines(lines, path);
}

bool gf_writeLinesToFile(const std::list<std::string>& lines, const std::filesystem::path& path) {
  return lf_writeLines(lines, path);
}

bool gf_writeLinesToFile(std::initializer_list<std::string> lines, const std::filesystem::path& path) {
  return lf_writeLines(lines, path);
}

}  // namespace tlx
