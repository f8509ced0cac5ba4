// The BGL writer.
#include "tools/bgl_generator.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tlx {
namespace {

constexpr size_t kHeaderBytes = 56;
constexpr size_t kSectionEntryBytes = 20;
constexpr size_t kSubsectionHeaderBytes = 16;
constexpr size_t kAirportHeadBytes = 68;
constexpr size_t kParkingEntryBytes = 56;

void lf_putU16(std::string* bytes, size_t offset, uint16_t value) {
  if (bytes->size() < offset + 2) bytes->resize(offset + 2, kBglFill);
  (*bytes)[offset] = static_cast<char>(value & 0xFFU);
  (*bytes)[offset + 1] = static_cast<char>(value >> 8);
}

void lf_putFloat(std::string* bytes, size_t offset, float value) {
  uint32_t raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  gf_bglPutU32(bytes, offset, raw);
}

void lf_pad(std::string* bytes) {
  while (bytes->size() % 4 != 0) bytes->push_back(kBglFill);
}

// A record header (id, size) over the bytes, whose size field is left to the caller.
void lf_putHeader(std::string* bytes, uint16_t id, uint32_t size) {
  lf_putU16(bytes, 0, id);
  gf_bglPutU32(bytes, 2, size);
}

std::string lf_helipad(const BglHelipad& helipad) {
  std::string bytes(32, kBglFill);
  lf_putHeader(&bytes, 0x26, helipad.size);
  gf_bglPutU32(&bytes, 12, gf_bglLongitude(helipad.longitude));
  gf_bglPutU32(&bytes, 16, gf_bglLatitude(helipad.latitude));
  lf_putFloat(&bytes, 28, helipad.width);
  return bytes;
}

std::string lf_parkingEntry(const BglParking& parking) {
  std::string bytes(kParkingEntryBytes, kBglFill);
  const uint32_t packed = (parking.number & 0xFFFU) << 4 | (parking.type & 0xFU);
  bytes[0] = static_cast<char>((parking.nameCode & 0x3FU) | 0xC0U);  // bits 6-7 are not the name
  bytes[1] = static_cast<char>(packed & 0xFFU);
  bytes[2] = static_cast<char>(packed >> 8);
  bytes[3] = static_cast<char>(parking.airlines.size());
  lf_putFloat(&bytes, 4, parking.radius);
  lf_putFloat(&bytes, 8, parking.heading);
  gf_bglPutU32(&bytes, 28, gf_bglLongitude(parking.longitude));
  gf_bglPutU32(&bytes, 32, gf_bglLatitude(parking.latitude));
  for (const std::string& airline : parking.airlines) {
    std::string code = airline.substr(0, 4);
    code.resize(4, '\0');
    bytes += code;
  }
  return bytes;
}

std::string lf_taxiwayParking(const BglAirport& airport) {
  std::string bytes(8, kBglFill);
  for (const BglParking& parking : airport.parkings) bytes += lf_parkingEntry(parking);
  lf_putHeader(&bytes, 0xE7, static_cast<uint32_t>(bytes.size()));
  lf_putU16(&bytes, 6, static_cast<uint16_t>(airport.parkingCount.value_or(airport.parkings.size())));
  return bytes;
}

}  // namespace

void gf_bglPutU32(std::string* bytes, size_t offset, uint32_t value) {
  if (bytes->size() < offset + 4) bytes->resize(offset + 4, kBglFill);
  for (size_t i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFU);
}

uint32_t gf_bglIdent(std::string_view text) {
  uint32_t value = 0;
  for (const char c : text) {
    uint32_t digit = 0;
    if (c == '?')
      digit = 1;
    else if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0') + 2;
    else if (c >= 'A' && c <= 'Z')
      digit = static_cast<uint32_t>(c - 'A') + 12;
    value = value * 38 + digit;
  }
  return value << 5;
}

uint32_t gf_bglLatitude(double degrees) {
  return static_cast<uint32_t>(std::llround((90.0 - degrees) / 3.3527612686157227e-7));
}

uint32_t gf_bglLongitude(double degrees) {
  return static_cast<uint32_t>(std::llround((degrees + 180.0) / 4.470348358154297e-7));
}

std::string gf_bglRecord(uint16_t id, std::string_view body, std::optional<uint32_t> size) {
  std::string bytes(6, kBglFill);
  bytes += body;
  lf_pad(&bytes);
  lf_putHeader(&bytes, id, size.value_or(static_cast<uint32_t>(bytes.size())));
  return bytes;
}

std::string gf_bglAirportRecord(const BglAirport& airport) {
  std::string bytes(kAirportHeadBytes, kBglFill);
  gf_bglPutU32(&bytes, 20, static_cast<uint32_t>(airport.elevationMm));
  gf_bglPutU32(&bytes, 40, airport.rawIdent.value_or(gf_bglIdent(airport.ident)));
  std::string helipads;
  for (const BglHelipad& helipad : airport.helipads) helipads += lf_helipad(helipad);
  const std::string parking =
      airport.parkings.empty() && !airport.parkingCount ? "" : lf_taxiwayParking(airport);
  bytes += airport.helipadsAfterParking ? parking + helipads : helipads + parking;
  for (const std::string& subrecord : airport.subrecords) bytes += subrecord;
  lf_pad(&bytes);
  lf_putHeader(&bytes, 0x56, airport.size.value_or(static_cast<uint32_t>(bytes.size())));
  return bytes;
}

std::string gf_bglFile(const std::vector<BglSection>& sections) {
  std::string bytes(kHeaderBytes, kBglFill);
  gf_bglPutU32(&bytes, 0, 0x0201'9201U);  // a made-up magic: the reader does not look
  gf_bglPutU32(&bytes, 4, kHeaderBytes);
  gf_bglPutU32(&bytes, 20, static_cast<uint32_t>(sections.size()));
  size_t offset = kHeaderBytes + kSectionEntryBytes * sections.size();
  std::string body;
  for (size_t i = 0; i < sections.size(); ++i) {
    const BglSection& section = sections[i];
    const size_t entry = kHeaderBytes + kSectionEntryBytes * i;
    gf_bglPutU32(&bytes, entry, section.type);
    gf_bglPutU32(&bytes, entry + 4, section.flags);
    gf_bglPutU32(&bytes, entry + 8, 1);
    gf_bglPutU32(&bytes, entry + 12, static_cast<uint32_t>(offset));
    gf_bglPutU32(&bytes, entry + 16, static_cast<uint32_t>(kSubsectionHeaderBytes + section.records.size()));
    std::string header(kSubsectionHeaderBytes, kBglFill);
    gf_bglPutU32(&header, 8, static_cast<uint32_t>(offset + kSubsectionHeaderBytes));
    gf_bglPutU32(&header, 12, static_cast<uint32_t>(section.records.size()));
    body += header;
    body += section.records;
    offset += kSubsectionHeaderBytes + section.records.size();
  }
  return bytes + body;
}

std::string gf_bglAirportFile(const std::vector<BglAirport>& airports) {
  BglSection section;
  for (const BglAirport& airport : airports) section.records += gf_bglAirportRecord(airport);
  return gf_bglFile({section});
}

void gf_writeBytes(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void gf_writeBglTree(const fs::path& packages, const std::vector<std::string>& codes,
                     const BglTreeOptions& options) {
  std::mt19937 random(options.seed);
  std::uniform_real_distribution<double> offset(-0.01, 0.01);
  const auto airportEvery = static_cast<size_t>(std::max(1.0, 1.0 / std::max(options.airportShare, 1e-9)));
  // A scenery file without an airport: one section of another type.
  BglSection other;
  other.type = 101;
  other.records = gf_bglRecord(7, "x");
  const std::string plain = gf_bglFile({other});
  size_t airports = 0;
  for (size_t i = 0; i < options.files; ++i) {
    const fs::path folder = packages / fmt::format("pkg-{:04}", i / 40) / "scenery";
    if (i % airportEvery != 0 || codes.empty()) {
      const bool bgl = i % 3 != 0;
      gf_writeBytes(folder / fmt::format("f{}.{}", i, bgl ? "bgl" : "xml"), bgl ? plain : "<x/>");
      continue;
    }
    BglAirport airport;
    airport.ident = codes[airports % codes.size()];
    for (uint32_t n = 1; n <= 60; ++n) {
      BglParking parking;
      parking.number = n;
      parking.latitude = 52.3 + offset(random);
      parking.longitude = 4.7 + offset(random);
      airport.parkings.push_back(parking);
    }
    std::string bytes = gf_bglAirportFile({airport});
    if (airports < options.largeFiles && bytes.size() < options.largeBytes) {
      // A large scenery file: the airport, then a long record of another kind.
      BglSection section;
      section.records = gf_bglAirportRecord(airport) +
                        gf_bglRecord(0x99, std::string(options.largeBytes - bytes.size(), kBglFill));
      bytes = gf_bglFile({section});
    }
    gf_writeBytes(folder / fmt::format("ap{}.bgl", i), bytes);
    ++airports;
  }
}

}  // namespace tlx
