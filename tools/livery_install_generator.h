// Generated AI package installs for the livery scan's tests and benchmark: a Community folder
// with standard and IVAO MTL packages whose aircraft.cfg files come in the charsets and line
// ends real packages use, and the decoys a scan must pass over.
//
// Use: gf_generateLiveryInstall(folder, options) into an empty folder; the airlines and types
// must be known to the aircraft database the scan reads. Any thread; writes only below folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tlx {

struct LiveryInstallOptions {
  size_t packages = 3;         // AIG, FSLTL, IVAO MTL, JF, then user-aitraffic, in this order
  size_t filesPerPackage = 4;  // aircraft.cfg files of each package
  size_t sectionsPerFile = 3;  // [fltsim.x] sections of each file, one livery each
  std::vector<std::string> airlines{"DLH", "BAW"};  // known to the database
  std::vector<std::string> types{"A320", "B738"};   // known to the database
};

struct LiveryInstall {
  std::filesystem::path community;                    // folder/Community
  std::vector<std::filesystem::path> packageFolders;  // in the order of the options
  size_t cfgFiles = 0;              // aircraft.cfg files the scan must read (decoys not counted)
  size_t liveries = 0;              // liveries the scan must find
  std::vector<std::string> titles;  // their titles, in the order written
};

// Writes folder/Community with the packages and, as decoys: a file aig-aitraffic-oci.zip
// beside the packages; a "_CVT_" copy of the first package; in every package an
// aircraft.cfg.bak and an aircraft.cfg below a folder named "airport-scenery", both of
// which must yield nothing. Every fourth file is named Aircraft.CFG. The charsets cycle
// through UTF-8, UTF-8 with BOM and CRLF, Windows-1252 and UTF-16 LE with BOM and CRLF.
// Raises std::runtime_error when a file cannot be written.
LiveryInstall gf_generateLiveryInstall(const std::filesystem::path& folder,
                                       const LiveryInstallOptions& options);

}  // namespace tlx
