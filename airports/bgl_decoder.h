// Decoding the simulator's compiled scenery (BGL) files: the quick test for an airport
// section, the file as little-endian 32-bit words, the walk over the airport sections and
// the airport records with their helipads and parking positions.
//
// Use: the scan calls bglHasAirportSection on the walker and gf_walkBglSections on a worker,
// with BglOutputs that link, write and report what is found (airports/airport_scan.h fills
// them). gf_decodeBglBytes takes the file as bytes, for tests and fuzzing.
// EVERY READ IS CHECKED: whatever the bytes, a field past the end of the words, or a parking
// entry past the end of its subrecord, raises std::out_of_range "invalid vector subscript",
// which ends the file; nothing is read outside the buffer.
// Threads: any; each walk works on its own words and decoding context. The outputs are
// called on the walking thread and must allow several walks at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "airports/airport_file.h"

namespace tlx {

// What a walk needs of its surroundings; every member must be set.
struct BglOutputs {
  std::function<bool(std::string_view code)> isKnownAirport;
  // Links the airport to an archived stand file; fills its BGL path and publisher fields.
  std::function<bool(AirportFile* airport, std::string_view bglPath)> linkAirport;
  std::function<void(AirportFile* airport, int32_t helipadCount)> writeGenerated;
  std::function<void(std::string_view bglPath)> unrecognisedAirport;  // record 0x113 under MSFS 2024
  std::function<void(std::string_view text)> scanMessage;
  std::function<void(std::string_view text)> logLine;
  std::function<void(std::string_view text)> logError;
  bool msfs2020 = true;
  // Read between records: once set, the walk ends and the file counts as not decoded.
  const std::atomic<bool>* cancelled = nullptr;
};

// The decoding context of one airport record.
struct BglAirportContext {
  AirportFile* airport = nullptr;
  std::set<std::string, std::less<>> standIds;
  std::vector<std::pair<double, double>> helipadPositions;  // latitude, longitude
  int32_t helipadCounter = 1;                               // helipads accepted + 1
  std::string_view bglPath;
};

// Reads the header and section table only: true when a section of type 3 is listed.
bool bglHasAirportSection(const std::filesystem::path& path);

// The whole stream as words; a last partial word is padded with zero bytes.
std::vector<uint32_t> readFileAsUint32(std::istream& in);
std::vector<uint32_t> bglWordsOfBytes(std::string_view bytes);

// The section walk of one file.
void gf_walkBglSections(const std::vector<uint32_t>& words, std::string_view bglPath, const BglOutputs& out);
void gf_decodeBglBytes(std::string_view bytes, std::string_view bglPath, const BglOutputs& out);

// The packed ident (base 38 above bit 5): the text, most significant digit first, and
// whether it is valid (no digit 0 or 1, not empty).
std::pair<std::string, bool> decodeBglIdent(uint32_t raw);

// The ident upper-cased, and true for a 4-character airport code the database knows; an
// unknown 4-character one adds "{} is not an airport supported by RealTraffic ".
std::pair<std::string, bool> checkSupportedAirport(std::string_view ident, const BglOutputs& out);

// The airport's elevation in whole feet; 0 below -20 or above 10000.
int32_t readAirportHeader(size_t index, const std::vector<uint32_t>& words);

void decodeAirportRecord(size_t index, const std::vector<uint32_t>& words, size_t sizeWords,
                         std::string_view icao, std::string_view bglPath, const BglOutputs& out);
void decodeHelipad(size_t index, const std::vector<uint32_t>& words, BglAirportContext* context,
                   const BglOutputs& out);
// endWord: the first word after the TaxiwayParking subrecord.
void decodeTaxiwayParking(size_t index, size_t endWord, const std::vector<uint32_t>& words,
                          BglAirportContext* context, const BglOutputs& out);

// The id, or the id with "a" to "j", whichever is new first (and is then taken); false
// with the "more than 10 duplicate IDs" message when all are taken.
std::pair<std::string, bool> uniqueStandId(std::string_view id, std::set<std::string, std::less<>>* standIds,
                                           std::string_view bglPath, const BglOutputs& out);

// The first part of a stand id: "", "r", "p", ..., "g", "" for codes 0 to 11; the
// character of code + 53 for 12 to 63.
std::string parkingNameCode(uint32_t code);

// The first u32 of the record at index (checked) and the record's size in bytes, made of
// the 16-bit halves at bytes 2 and 4 (checked: the size reads the next word too).
uint32_t bglWord(const std::vector<uint32_t>& words, size_t index);
uint32_t bglRecordSize(const std::vector<uint32_t>& words, size_t index);

}  // namespace tlx
