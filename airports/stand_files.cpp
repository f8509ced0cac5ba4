// Stand file lookup, archived stand file downloads, and the closest-stand lookup.
#include "airports/stand_files.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <optional>

#include "airports/airport_facts.h"
#include "airports/airport_file.h"
#include "airports/archive_path.h"
#include "airports/stand_reader.h"
#include "core/log.h"
#include "core/program_paths.h"
#include "core/sim_choice.h"
#include "core/xml_meta.h"
#include "refdata/airport_database.h"
#include "refdata/closest_stand_hooks.h"

namespace tlx {
namespace {

// Resolves an airport code to a local file or an archive path, fetches archived files, and
// searches a stand file for the stand nearest to a position. gf_localStandFile makes the choice,
// and the leading "airports" of its answer tells gf_readDestApfForClosestStand whether to read in
// place or to go through downloadAirportFile first. The installed lookup ties this chain to the
// airport database.
bool lf_databaseListsStands(std::string_view code) {
  const auto facts = gf_airportFacts(code);
  return facts && facts->stands > 0;
}

// The characters that go into an address as they are; "%" stays, so "%20" is kept.
bool lf_isUrlPathChar(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("-._~%!$&'()*+,;=@/").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string lf_urlPath(std::string_view path) {
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Works byte by byte, so a space becomes "%20" and the two bytes of "é" become "%C3%A9".
    encoded += lf_isUrlPathChar(byte) ? std::string(1, c) : fmt::format("%{:02X}", byte);
  }
  return encoded;
}

// Stock and simaddon files lie in the 2020 folder for both simulators.
std::string_view lf_simulatorFolder(std::string_view archivePath) {
  const bool shared =
      archivePath.starts_with("archive/stock/") || archivePath.starts_with("archive/simaddon/");
  // The condition is the whole "or": with MSFS 2020 not chosen, archive/stock/EDDF.xml still comes
  // from "MSFS/", while a path outside the two shared folders comes from "MSFS2024/".
  return msfs2020Selected.load() || shared ? "MSFS/" : "MSFS2024/";
}

double lf_nearestStand(const pugi::xml_node& parkpositions, const GeoPoint& position, std::string* standId) {
  // Starting at the "none" distance means that a stand 100 nm or more away counts as not found. Of
  // equally near stands the first in the file wins.
  double best = kNoStandDistanceNm;
  for (const pugi::xml_node parkpos : parkpositions.children("parkpos")) {
    const GeoPoint stand{parkpos.attribute("latitude").as_double(0.0),
                         parkpos.attribute("longitude").as_double(0.0)};
    if (!gf_isValidStandPosition(stand.latitude, stand.longitude)) continue;
    const double distance = gf_distanceNm(position, stand);
    if (distance < best) {
      best = distance;
      *standId = gf_getAttributeString(parkpos, "id");
    }
  }
  return best;
}

}  // namespace

std::string gf_localStandFile(std::string_view code) {
  // The code becomes part of file names below, so it is checked before any path is built from it.
  if (!gf_isPlainPathPart(code)) return {};
  std::string archivePath;
  for (const std::filesystem::path& folder : {myThirdpartyFolder, mySimaddonFolder}) {
    // A link file that yields no archive path does not end the search; the XML file of the same
    // folder is tried next.
    if (readRedirectTxt(folder / txtFileName(code), &archivePath)) return archivePath;
    const std::filesystem::path file = folder / xmlFileName(code);
    if (std::filesystem::exists(file)) return file.generic_string();
  }
  if (lf_databaseListsStands(code)) return fmt::format("archive/stock/{}.xml", code);
  return {};
}

bool gf_hasStandFile(std::string_view code) {
  if (!gf_isPlainPathPart(code)) return false;
  for (const std::filesystem::path& folder : {myThirdpartyFolder, mySimaddonFolder}) {
    if (std::filesystem::exists(folder / xmlFileName(code)) ||
        std::filesystem::exists(folder / txtFileName(code))) {
      return true;
    }
  }
  return lf_databaseListsStands(code);
}

std::string downloadAirportFile(std::string_view archivePath, const std::filesystem::path& target,
                                const DownloadSite& site) {
  const auto checked = gf_checkedArchivePath(archivePath);
  if (!checked) {
    const std::string error = fmt::format("invalid archive path: '{}'", archivePath);
    gf_logLine(error);
    return error;
  }
  // Built from the checked path, not from the text passed in.
  const std::string url =
      gf_downloadRoot(site) + std::string(lf_simulatorFolder(*checked)) + lf_urlPath(*checked);
  if (gf_downloadToFile(url, target, false, site)) return {};
  const std::string error = fmt::format("failed to download: '{}'", url);
  gf_logLine(error);
  return error;
}

double gf_readDestApfForClosestStand(std::string_view code, const GeoPoint& position, std::string* standId,
                                     const DownloadSite& site) {
  try {
    const std::string standFile = gf_localStandFile(code);
    if (standFile.empty()) return kNoStandDistanceNm;
    const bool local = standFile.starts_with("airports");
    // Any non-empty answer is an error text, already logged by downloadAirportFile.
    if (!local && !downloadAirportFile(standFile, closestStandCopyPath, site).empty())
      return kNoStandDistanceNm;

    double best = kNoStandDistanceNm;
    // Kept apart from *standId, so the caller's id stays unchanged if a later step raises.
    std::string bestId;
    pugi::xml_document document;
    // The temporary path lives until load_file has returned, so its c_str() stays valid for the
    // call.
    if (document.load_file(local ? std::filesystem::path(standFile).c_str() : closestStandCopyPath.c_str())) {
      if (const pugi::xml_node parkpositions = gf_childUnderRoot(document, "parkpositions")) {
        best = lf_nearestStand(parkpositions, position, &bestId);
      }
    }
    // The copy can go now: the distance and the id have already been taken out of the document.
    if (!local && std::filesystem::exists(closestStandCopyPath))
      std::filesystem::remove(closestStandCopyPath);
    if (best < kNoStandDistanceNm) *standId = bestId;
    return best;
  } catch (const std::exception& e) {
    gf_logError("{}: {}", "gf_readDestApfForClosestStand", e.what());
    return kNoStandDistanceNm;
  }
}

void gf_installClosestStandLookup() {
  // The settings' site is asked for at each lookup, not once at installation.
  gf_installClosestStandLookup([](const Airport& airport, const GeoPoint& position, std::string* standId) {
    return gf_readDestApfForClosestStand(airport.code, position, standId, gf_settingsDownloadSite());
  });
}

}  // namespace tlx
