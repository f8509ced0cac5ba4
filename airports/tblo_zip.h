// The airports the maker has not learned yet: after a scan, the generated stand files of
// known publishers' airports are copied into the work folder tblo and zipped into
// tblo/tblo.zip, which the user mails to the maker (the address is MAKER_CONTACT).
//
// A zip counts as made only when every file was added, the archive was closed and the file
// has a size; otherwise the partial zip is removed and no request to mail it is shown.
// Threads: the scan's own thread, after every worker has ended.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tlx {

class ZipWriter;

inline const std::filesystem::path tbloZipFile{"tblo/tblo.zip"};

// Fills tblo from airports/my_thirdparty (the stems of its XML files), zips it and shows
// the count in the window (displayState.tbloAirportCount). Raises
// std::filesystem::filesystem_error when KMCI.xml cannot be removed or tblo not listed.
void collectUnrecognisedAirports(const std::vector<std::string>& stems);

// Zips the regular files of tblo (not recursive) into the zip path; true when made.
bool zipFolder(const std::filesystem::path& zipPath);

// The file's bytes, or none when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Closes the archive and logs what it holds; true when the close succeeded, count is above
// 0 and the file exists with a size. A zip that is not made is removed.
bool closeZipAndReport(ZipWriter* archive, const std::filesystem::path& zipPath, size_t count);

}  // namespace tlx
