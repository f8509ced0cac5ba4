// Archive paths and link files. An archive path names a stand file on the maker's download
// site below its simulator folder: "archive/stock/EHAM.xml", "archive/simaddon/LFPG.xml",
// "archive/thirdparty/Some%20Publisher/EGLL.xml". A link file ICAO.txt in my_thirdparty or
// my_simaddon holds one in its first line instead of the stand file itself.
//
// Archive paths come from files on disk, so they are checked before any use: they become
// part of a download address and of local paths. A valid one is relative, begins with the
// part "archive", ends in ".xml" (any case), and has no empty, "." or ".." part and no ":",
// "?", "#" or control character, neither as written nor with its percent-escapes decoded
// as the site decodes them ("%2e%2e", "%2f", "%5c" are refused, and so are a malformed
// escape and an escaped "%"). "\" separates parts like "/" on every platform; "%20" is kept
// exactly as written (the site's names match it). Pure functions; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// The parts of a path text split at "/" and "\" (empty parts kept).
std::vector<std::string> gf_pathParts(std::string_view text);

// True for a text that names one entry of a folder and nothing more: not empty, not "."
// or "..", without "/", "\", ":", "?", "#" and control characters.
bool gf_isPlainPathPart(std::string_view part);

// The archive path with its parts joined by "/", or none when it is not a valid one.
std::optional<std::string> gf_checkedArchivePath(std::string_view text);

// True when the file exists and its first line, trailing white space removed, is a valid
// archive path; *archivePath is then that path ("/"-joined), otherwise empty.
bool readRedirectTxt(const std::filesystem::path& file, std::string* archivePath);

// The text without leading and trailing blanks (only " " counts).
std::string trimSpaces(std::string_view text);

// The path of the learned file of the airport whose stand file is at the path text (local
// or archive path), or an empty path when none can be derived. Logs the path text with
// "\" separators.
//   archive/thirdparty/NAME/FILE (%20 in NAME a blank) -> airports/learned/thirdparty/NAME/FILE
//   airports/my_thirdparty[2024]/FILE -> airports/learned/thirdparty/PUBLISHER/FILE
//   airports/REST -> airports/learned/REST
std::filesystem::path localAirportPath(std::string_view path, std::string_view publisher);

}  // namespace tlx
