// The generator of AI package installs for the livery scan.
#include "tools/livery_install_generator.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Writes a Community folder of AI packages and records which liveries a scan of it should find.
// For each file gf_generateLiveryInstall makes the titles, has lf_ivaoFile or lf_standardFile
// compose the text in UTF-8, passes it through lf_encode and stores it with lf_write. The charset
// is the running file number modulo four cast to this enum, so the enum's order and size belong to
// that cycle. Decoys are written the same way but left out of the result's titles and counts.
enum class Charset { Utf8, Utf8BomCrlf, Windows1252, Utf16LeBomCrlf };

// The package count takes names from the front, so the IVAO layout appears only with three
// packages or more. The length of this list is the upper limit for that count.
constexpr std::array<std::string_view, 5> packageNames{"aig-aitraffic-oci-beta", "fsltl-traffic-base",
                                                       "IVAO_MTL", "justflight-aircraft-traffic-fleet",
                                                       "user-aitraffic"};

// UTF-8 text (the generator writes only code points below 0x100 beyond ASCII) in the charset.
std::string lf_encode(const std::string& text, Charset charset) {
  // Line ends are widened before any conversion, so that in UTF-16 the added CR becomes a full
  // two-byte unit like the other characters.
  std::string lines;
  const bool crlf = charset == Charset::Utf8BomCrlf || charset == Charset::Utf16LeBomCrlf;
  for (const char c : text) {
    if (c == '\n' && crlf) lines += '\r';
    lines += c;
  }
  if (charset == Charset::Utf8) return lines;
  if (charset == Charset::Utf8BomCrlf) return "\xEF\xBB\xBF" + lines;
  // Latin-1 code points: one byte in Windows-1252, one unit in UTF-16.
  std::string latin1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto byte = static_cast<unsigned char>(lines[i]);
    // Lead bytes C2 and C3 cover U+0080 to U+00FF. The é of a title is C3 A9: 03 shifted by six
    // gives C0, A9 masked gives 29, together E9.
    if (byte >= 0xC2 && byte <= 0xC3 && i + 1 < lines.size()) {
      latin1 += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(lines[++i]) & 0x3F));
    } else {
      latin1 += lines[i];
    }
  }
  if (charset == Charset::Windows1252) return latin1;
  // The byte order mark comes first, then the low byte of each unit and a zero high byte: "A"
  // becomes 41 00.
  std::string utf16 = "\xFF\xFE";
  for (const char c : latin1) {
    utf16 += c;
    utf16 += '\0';
  }
  return utf16;
}

void lf_write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the test brings out errors of bytes still in the buffer, such as a full disk.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// One file of a standard package: a [GENERAL] type, then the sections; one in three carries
// a registration-less atc_id, one in five an inline comment.
std::string lf_standardFile(const std::string& type, const std::vector<std::string>& titles,
                            const std::vector<std::string>& airlines) {
  std::string text = fmt::format(
      "[VERSION]\nmajor = 1\nminor = 0\n\n[GENERAL]\natc_type = \"TT:ATCCOM.AC\"\n"
      "icao_type_designator = \"{}\"\n\n",
      type);
  for (size_t i = 0; i < titles.size(); ++i) {
    // Section names alternate in case: 0 is FLTSIM, 1 is fltsim, 2 is FLTSIM again.
    text += fmt::format("[{}.{}]\n", i % 2 == 0 ? "FLTSIM" : "fltsim", i);
    text += fmt::format("title = \"{}\"{}\n", titles[i], i % 5 == 0 ? " ; the livery" : "");
    text += fmt::format("texture = \"T{}\"\n", i);
    text += fmt::format("icao_airline = \"{}\"\n", airlines[i % airlines.size()]);
    // Only sections 3, 10, 17 and so on get the two-item list, so a file needs at least four
    // sections to hold one.
    text += fmt::format("atc_parking_types = \"{}\"\n", i % 7 == 3 ? "RAMP,CARGO" : "GATE");
    text += fmt::format("atc_parking_codes = \"{}\"\nui_variation = \"{}\"\n\n",
                        airlines[i % airlines.size()], titles[i]);
  }
  return text;
}

// One file of the IVAO MTL package: the type comes from the folder, the airline from the
// title right after the type.
std::string lf_ivaoFile(const std::vector<std::string>& titles) {
  std::string text = "[VERSION]\nmajor = 1\n\n[GENERAL]\natc_type = \"AIRBUS\"\n\n";
  for (size_t i = 0; i < titles.size(); ++i)
    text +=
        fmt::format("[fltsim.{}]\ntitle = {}\ntexture = T{}\natc_parking_types = GATE\n\n", i, titles[i], i);
  return text;
}

}  // namespace

LiveryInstall gf_generateLiveryInstall(const fs::path& folder, const LiveryInstallOptions& options) {
  // Besides the bound on packageNames, this keeps the modulo operations below from dividing by
  // zero on an empty list.
  if (options.packages > packageNames.size() || options.airlines.empty() || options.types.empty())
    throw std::runtime_error("no such livery install");
  LiveryInstall install;
  install.community = folder / "Community";
  fs::create_directories(install.community);
  lf_write(install.community / "aig-aitraffic-oci.zip", "PK\x03\x04");
  // Counts on across packages, so the charset cycle does not restart: with five files each, the
  // second package begins with file 5 and thus Utf8BomCrlf.
  size_t fileNumber = 0;
  for (size_t p = 0; p < options.packages; ++p) {
    const std::string name(packageNames[p]);
    const bool ivao = name == "IVAO_MTL";
    const fs::path package = install.community / name;
    install.packageFolders.push_back(package);
    for (size_t f = 0; f < options.filesPerPackage; ++f, ++fileNumber) {
      const std::string& type = options.types[f % options.types.size()];
      // IVAO type folders are IVAO_<type...>: a running suffix keeps them apart.
      const std::string folderName =
          ivao ? fmt::format("IVAO_{}_{}", type, f) : fmt::format("{}_{}", type, f);
      const fs::path aircraft = package / "SimObjects" / "Airplanes" / folderName;
      std::vector<std::string> titles;
      for (size_t s = 0; s < options.sectionsPerFile; ++s) {
        const std::string& airline = options.airlines[(f + s) % options.airlines.size()];
        // The numbers keep titles apart when airline and type recur, as in "DLH Café A320 0 0 0".
        // The é makes the charsets differ in their bytes beyond marks and line ends.
        titles.push_back(ivao ? fmt::format("{} {} Pack {} Livery {}", type, airline, f, s)
                              : fmt::format("{} {} Caf\u00e9 {} {} {}", airline, type, p, f, s));
        // The suffix matches the texture line that lf_ivaoFile writes for the same section number.
        if (ivao) fs::create_directories(aircraft / fmt::format("texture.T{}", s));
      }
      const auto charset = static_cast<Charset>(fileNumber % 4);
      std::vector<std::string> sectionAirlines;
      // Must use the same index as the titles above, or a section's icao_airline would contradict
      // its title.
      for (size_t s = 0; s < options.sectionsPerFile; ++s)
        sectionAirlines.push_back(options.airlines[(f + s) % options.airlines.size()]);
      const std::string content = ivao ? lf_ivaoFile(titles) : lf_standardFile(type, titles, sectionAirlines);
      lf_write(aircraft / (f % 4 == 3 ? "Aircraft.CFG" : "aircraft.cfg"), lf_encode(content, charset));
      // Only titles of real files are added, which makes the list's size the livery count at the
      // end.
      install.titles.insert(install.titles.end(), titles.begin(), titles.end());
      ++install.cfgFiles;
    }
    // Decoys inside the package: a backup copy and a scenery folder's file.
    const std::string decoy =
        lf_standardFile(options.types[0], {fmt::format("Decoy {}", p)}, options.airlines);
    lf_write(package / "SimObjects" / "aircraft.cfg.bak", decoy);
    lf_write(package / "airport-scenery" / "SimObjects" / "aircraft.cfg", decoy);
  }
  if (options.packages > 0) {
    const std::string decoy = lf_standardFile(options.types[0], {"Decoy converted"}, options.airlines);
    lf_write(install.community / (std::string(packageNames[0]) + "_CVT_") / "aircraft.cfg", decoy);
  }
  install.liveries = install.titles.size();
  return install;
}

}  // namespace tlx
