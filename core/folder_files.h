// Small folder utilities: emptying a folder, counting its entries, listing stand files.
//
// The clean-ups never raise: their first file-system error ends the work and is logged
// as "{} exception: {}". The count and the listing raise std::filesystem::filesystem_error
// for any failure other than a missing folder. Not recursive. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tlx {

// Removes every entry of the folder (files and empty sub-folders); nothing when the
// folder is missing or not a folder.
void gf_removeFilesFromDirectory(const std::filesystem::path& folder);

// Removes the entries whose extension, upper-cased, is ".XML" (the generated files of the
// tblo folder); others stay.
void gf_removeXMLFilesFromDirectory(const std::filesystem::path& folder);

// The number of entries of the folder, 0 when it does not exist.
int64_t gf_countDirectoryEntries(const std::filesystem::path& folder);

// The stems of the regular files named like "EDDF.xml" (".XML" in any letter case, a stem
// of exactly 4 characters: an airport code), in listing order; empty for a missing folder.
std::vector<std::string> gf_listXmlStems(const std::filesystem::path& folder);

}  // namespace tlx
