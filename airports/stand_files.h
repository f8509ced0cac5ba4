// Finding an airport's stand file: hand-made, generated and link files in
// airports/my_thirdparty and airports/my_simaddon, or the archived stock file of an airport
// the airport database lists with stands; downloading archived files from the maker's
// site; and the nearest stand of an airport for the airport database's closest-airport
// lookup.
//
// A stand file is named by a path text relative to the program folder: one that begins
// with "airports" is a local file; any other is an archive path (archive_path.h) and is
// downloaded before it is read.
// Threads: the worker thread (the park airport's load, its choice, the closest-airport
// lookup). The park load and the closest-stand lookup download to different copies.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/geodesy.h"
#include "refdata/download.h"

namespace tlx {

inline const std::filesystem::path parkAirportCopyPath{"airports/park_airport.xml"};
inline const std::filesystem::path closestStandCopyPath{"airport.xml"};

inline constexpr double kNoStandDistanceNm = 100.0;

// The first of: my_thirdparty/ICAO.txt (a valid link file: its archive path),
// my_thirdparty/ICAO.xml, my_simaddon/ICAO.txt, my_simaddon/ICAO.xml, "archive/stock/ICAO.xml"
// when the airport database lists stands for the code; else the empty text. A code that
// is not a plain file name has none. Raises std::filesystem::filesystem_error when a file's
// existence cannot be told.
std::string gf_localStandFile(std::string_view code);

// True when one of those four files exists (a link file is not opened here) or the
// airport database lists stands for the code.
bool gf_hasStandFile(std::string_view code);

// Downloads the archived file into the target (replaced only when the whole file came):
// from the site's "MSFS/" folder when MSFS 2020 is chosen or the path lies under
// archive/stock/ or archive/simaddon/, else from "MSFS2024/". The empty text on success;
// otherwise the text "failed to download: '{}'" with the address (also logged), or
// "invalid archive path: '{}'" for a path that is not a valid archive path. A failure
// leaves the target as it was.
std::string downloadAirportFile(std::string_view archivePath, const std::filesystem::path& target,
                                const DownloadSite& site);

// The distance in nm from the position to the nearest stand of the airport's stand file
// (downloaded to closestStandCopyPath and removed again when archived), with that stand's
// id in *standId; 100 when there is none or it cannot be read (*standId then unchanged).
// Logs a caught exception as the error line "gf_readDestApfForClosestStand: {}".
double gf_readDestApfForClosestStand(std::string_view code, const GeoPoint& position, std::string* standId,
                                     const DownloadSite& site);

// Installs gf_readDestApfForClosestStand, on the site of the settings, as the airport
// database's closest-stand lookup. Once at start-up, before the first closest-airport query.
void gf_installClosestStandLookup();

}  // namespace tlx
