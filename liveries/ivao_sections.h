// The liveries of an IVAO MTL package's aircraft.cfg (also its older ivao_x-csl form): one
// type per folder IVAO_<type>, the airline in each title right after the type, and every
// livery's textures in a folder texture.<texture> beside the file.
//
// Call order: the scan worker takes the type with ivaoModelFromPath (and skips the file when
// it is empty), checks the section numbers (checkFltsimNumbers), then calls
// parseIvaoSections.
// Threads: any scan worker at once, one file each, sharing what the standard section parser
// shares (fltsim_sections.h): scannedTitles under scannedTitlesMutex, the report lists
// under their own mutexes, the log, and dontUseTitles and the database read without a lock.
// The file system is asked whether the texture folders exist.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "liveries/livery_data.h"

namespace tlx {

// The type of the file's folder IVAO_<type> (cut to 4 characters, letter case kept), checked
// against the database; empty, with the invalid model entry of two blanks, for a path of no
// IVAO package.
std::string ivaoModelFromPath(const std::filesystem::path& cfgPath);

// The records of the file's sections in file order (a "[" anywhere ends a section).
std::list<LiveryData> parseIvaoSections(int32_t packageIndex, const std::vector<std::string>& lines,
                                        const std::string& model, const std::filesystem::path& cfgPath,
                                        const std::filesystem::path& folder);

// One section's record, or the empty record with its entry (none for a title of
// dontUseTitles). IVAO liveries are never cargo. Raises the file-system error when the
// file's folder cannot be listed; a texture name too long for a folder has none. May
// shorten *section.
LiveryData parseIvaoFltsimSection(int32_t packageIndex, std::vector<std::string>* section,
                                  const std::string& model, const std::filesystem::path& cfgPath,
                                  const std::filesystem::path& folder);

}  // namespace tlx
