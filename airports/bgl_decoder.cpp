// The BGL file as words: the quick test, the reading, the section walk and the packed ident.
#include "airports/bgl_decoder.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/string_utils.h"

namespace tlx {
namespace {

// Turns the bytes of a scenery file into 32-bit words and finds the airport records in them.
// bglHasAirportSection reads just a few words from disk, while gf_walkBglSections needs the whole
// file in memory and gives lf_walkSection the first record of each usable section. That steps from
// record to record by size, and decodeBglIdent and checkSupportedAirport decide which airports
// reach decodeAirportRecord. The sections of one walk share the walked flags; nothing is kept
// between files.
constexpr uint32_t kHeaderSize = 56;
constexpr size_t kHeaderWords = 14;
constexpr size_t kSectionEntryWords = 5;
constexpr uint32_t kAirportSection = 3;
constexpr uint32_t kLargeSubsectionHeaders = 0x10000;
constexpr uint32_t kAirportRecord = 0x56;
constexpr uint32_t kUnreadableAirportRecord = 0x113;
constexpr int32_t kMaxRecords = 5000;

// Each byte is widened before its shift, so a high top byte cannot shift into a sign bit. The
// bytes 38 00 00 00 (hex) give 56 on a host of either byte order.
uint32_t lf_littleEndian(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The u32 at the byte offset, when the stream holds it.
bool lf_readU32At(std::istream& in, std::streamoff offset, uint32_t* value) {
  std::array<unsigned char, 4> bytes{};
  // An earlier failed read leaves its error state on the stream, and seekg would then fail for
  // good offsets too.
  in.clear();
  if (!in.seekg(offset)) return false;
  if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return false;
  *value = lf_littleEndian(bytes.data());
  return true;
}

// Walks the records of one airport section from its first record. False when the walk of
// the whole file must end (an unreadable airport under MSFS 2024, or a cancel).
bool lf_walkSection(const std::vector<uint32_t>& words, size_t first, std::vector<bool>* walked,
                    std::string_view bglPath, const BglOutputs& out) {
  const size_t count = words.size();
  size_t record = first;
  // The section's length is not consulted: the walk follows the record sizes towards the end of
  // the words and may run into another section's records, which is why the flags are shared.
  for (int32_t walkedRecords = 0; record < count; ++walkedRecords) {
    if (walkedRecords == kMaxRecords) {
      out.logError("   Error: Maximum loop iterations reached \x97 possible corrupt BGL or malformed input.");
      return true;
    }
    if (out.cancelled != nullptr && out.cancelled->load()) return false;
    // A second airport section over the same records would give its airports again.
    if ((*walked)[record]) return true;
    (*walked)[record] = true;
    const uint32_t id = bglWord(words, record) & 0xFFFFU;
    if (id == kUnreadableAirportRecord && !out.msfs2020) {
      out.unrecognisedAirport(bglPath);
      return false;
    }
    const uint32_t size = bglRecordSize(words, record);
    if (id == kAirportRecord) {
      if (size == 0) {
        out.logError(fmt::format("   Warning: decodeSizeAtBoundary returned {} at o2 = {}", size, record));
        return true;
      }
      if (record + 10 < count) {
        const auto [ident, valid] = decodeBglIdent(words[record + 10]);
        if (valid) {
          const auto [icao, supported] = checkSupportedAirport(ident, out);
          if (supported) decodeAirportRecord(record, words, size / 4, icao, bglPath, out);
        }
      }
    }
    // Sizes 1 to 3 hold no whole word either, so the walk could not advance past such a record.
    if (size / 4 == 0) return true;
    record += size / 4;
  }
  return true;
}

}  // namespace

uint32_t bglWord(const std::vector<uint32_t>& words, size_t index) {
  if (index >= words.size()) throw std::out_of_range("invalid vector subscript");
  return words[index];
}

// The words 0x00480056 and 0 give low 0x48 and high 0: 72 bytes, or 18 words. A record that begins
// in the last word throws, because its size needs the word after it.
uint32_t bglRecordSize(const std::vector<uint32_t>& words, size_t index) {
  const uint32_t low = bglWord(words, index) >> 16;
  const uint32_t high = bglWord(words, index + 1) & 0xFFFFU;
  return high << 16 | low;
}

bool bglHasAirportSection(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff told = in.tellg();
  const uint64_t size = told < 0 ? 0 : static_cast<uint64_t>(told);
  if (size <= kHeaderSize) return false;
  uint32_t sections = 0;
  if (!lf_readU32At(in, 20, &sections)) sections = 0;
  // A file of 156 bytes has room for (156 - 56) / 20 = 5 entries; a header that claims 6 is
  // refused before any entry is read.
  if ((size - kHeaderSize) / 20 < sections) return false;
  for (uint64_t i = 0; i < sections; ++i) {
    if (size < 60 + 20 * i) break;
    uint32_t type = 0;
    if (!lf_readU32At(in, static_cast<std::streamoff>(kHeaderSize + 20 * i), &type)) break;
    // The flag in the entry's second word is not tested here, so a file can pass and still have
    // its section skipped by gf_walkBglSections.
    if (type == kAirportSection) return true;
  }
  return false;
}

std::vector<uint32_t> bglWordsOfBytes(std::string_view bytes) {
  std::vector<uint32_t> words((bytes.size() + 3) / 4, 0);
  if (!bytes.empty()) std::memcpy(words.data(), bytes.data(), bytes.size());
  // The layout is little-endian; on a little-endian host the copy is the conversion.
  if constexpr (std::endian::native != std::endian::little) {
    for (uint32_t& word : words) word = lf_littleEndian(reinterpret_cast<const unsigned char*>(&word));
  }
  return words;
}

std::vector<uint32_t> readFileAsUint32(std::istream& in) {
  in.seekg(0, std::ios::end);
  const std::streamoff told = in.tellg();
  in.seekg(0, std::ios::beg);
  std::string bytes;
  if (told > 0) {
    bytes.resize(static_cast<size_t>(told));
    in.read(bytes.data(), told);
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  }
  return bglWordsOfBytes(bytes);
}

void gf_walkBglSections(const std::vector<uint32_t>& words, std::string_view bglPath, const BglOutputs& out) {
  const size_t count = words.size();
  if (count < 15 || words[1] != kHeaderSize || words[5] == 0) return;
  const uint64_t sections = words[5];
  if (kHeaderWords + kSectionEntryWords * sections > count) return;
  std::vector<bool> walked(count, false);
  for (uint64_t i = 0; i < sections; ++i) {
    const size_t entry = kHeaderWords + kSectionEntryWords * i;
    if (words[entry] != kAirportSection || (words[entry + 1] & kLargeSubsectionHeaders) != 0) continue;
    // Two byte offsets are followed in turn. If the entry's fourth word is 76, that is word 19,
    // and word 21 holds the offset of the first record; 200 there starts the walk at word 50. An
    // offset past the end skips this section only.
    const size_t dataOffsetWord = words[entry + 3] / 4 + 2;
    if (dataOffsetWord >= count) continue;
    const size_t first = words[dataOffsetWord] / 4;
    if (first >= count) continue;
    if (!lf_walkSection(words, first, &walked, bglPath, out)) return;
  }
}

void gf_decodeBglBytes(std::string_view bytes, std::string_view bglPath, const BglOutputs& out) {
  gf_walkBglSections(bglWordsOfBytes(bytes), bglPath, out);
}

std::pair<std::string, bool> decodeBglIdent(uint32_t raw) {
  uint32_t value = raw >> 5;
  if (value == 0) return {" ", false};
  std::string reversed;
  bool valid = true;
  const auto digitText = [&valid](uint32_t digit) -> char {
    if (digit < 2) {
      valid = false;
      return digit == 0 ? ' ' : '?';
    }
    if (digit < 12) return static_cast<char>('0' + digit - 2);
    return static_cast<char>('A' + digit - 12);
  };
  // Digits come out least significant first. For KJFK the value is 1238176: the remainders 22, 17
  // and 21 give K, F and J, and the 22 left over gives the leading K after the loop.
  while (value >= 38) {
    reversed += digitText(value % 38);
    value /= 38;
  }
  reversed += digitText(value);
  if (reversed.size() > 10) valid = false;
  return {std::string(reversed.rbegin(), reversed.rend()), valid};
}

std::pair<std::string, bool> checkSupportedAirport(std::string_view ident, const BglOutputs& out) {
  std::string text(ident);
  // Other lengths come back as they were, and three characters come back upper-cased; both are
  // refused without a scan message.
  if (text.size() != 3 && text.size() != 4) return {text, false};
  for (char& c : text) c = gf_toUpperChar(c);
  if (text.size() == 3) return {text, false};
  if (out.isKnownAirport(text)) return {text, true};
  out.scanMessage(fmt::format("{} is not an airport supported by RealTraffic ", text));
  return {text, false};
}

}  // namespace tlx
