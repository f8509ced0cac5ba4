// A writer of scenery BGL files for tests, benchmarks and the fuzz corpus, built from the
// layout the scan reads and nothing else: the file header, the section table, one
// subsection header per section, and records with their 16-bit id and 32-bit size. Every
// byte that the layout leaves unnamed holds kBglFill, so that a reader that takes a field
// from the wrong place sees a pattern and not a plausible value. Deterministic; any thread.
//
// Records are 4-byte aligned (the reader walks in words): bodies are padded with kBglFill.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

inline constexpr char kBglFill = static_cast<char>(0xA5);

// The packed ident: base-38 digits (" " 0, "?" 1, "0"-"9" 2-11, "A"-"Z" 12-37) shifted
// left by 5; EHAM gives 28987776, A1 14688.
uint32_t gf_bglIdent(std::string_view text);
uint32_t gf_bglLatitude(double degrees);
uint32_t gf_bglLongitude(double degrees);

struct BglHelipad {
  double latitude = 0.0;
  double longitude = 0.0;
  float width = 20.0F;  // metres
  uint32_t size = 32;
};

struct BglParking {
  uint32_t nameCode = 10;  // "g"
  uint32_t number = 1;
  uint32_t type = 1;  // 1 to 7 and 14 ramp, 5 cargo; 0, 12 and 13 no stand
  float radius = 20.0F;
  float heading = 90.0F;
  double latitude = 0.0;
  double longitude = 0.0;
  std::vector<std::string> airlines;  // up to 4 characters each, one 4-byte code
};

struct BglAirport {
  std::string ident = "EHAM";
  std::optional<uint32_t> rawIdent;  // in place of the encoded ident
  int32_t elevationMm = 0;
  std::vector<BglHelipad> helipads;
  std::vector<BglParking> parkings;      // one TaxiwayParking subrecord when not empty
  bool helipadsAfterParking = false;     // the decoder reads none of them then
  std::optional<uint32_t> parkingCount;  // an entry count other than the entries written
  std::vector<std::string> subrecords;   // written after the others
  std::optional<uint32_t> size;          // a record size other than its bytes
};

// A record of the id with a body of the given bytes (padded), or an explicit size.
std::string gf_bglRecord(uint16_t id, std::string_view body, std::optional<uint32_t> size = std::nullopt);
std::string gf_bglAirportRecord(const BglAirport& airport);

struct BglSection {
  uint32_t type = 3;   // airport
  uint32_t flags = 0;  // bit 0x10000: 20-byte subsection headers, which the reader skips
  std::string records;
};

std::string gf_bglFile(const std::vector<BglSection>& sections);
// A file with one airport section holding the records.
std::string gf_bglAirportFile(const std::vector<BglAirport>& airports);

// Writes the u32 at the byte offset (the text grows with fill bytes when shorter).
void gf_bglPutU32(std::string* bytes, size_t offset, uint32_t value);

// Writes the bytes to the path, creating its folders.
void gf_writeBytes(const std::filesystem::path& path, std::string_view bytes);

// A packages folder for benchmarks: `files` files in packages of 40, `airportShare` of
// them airport BGL files, the rest BGL files without an airport section and other files;
// `largeFiles` of the airport files padded to `largeBytes`. Deterministic for the seed.
struct BglTreeOptions {
  size_t files = 20000;
  double airportShare = 0.02;
  size_t largeFiles = 3;
  size_t largeBytes = 50U << 20;
  uint32_t seed = 1;
};
// The airport codes used, in order, are the given ones (repeated when fewer).
void gf_writeBglTree(const std::filesystem::path& packages, const std::vector<std::string>& codes,
                     const BglTreeOptions& options);

}  // namespace tlx
