// The first step of every run's start-up: load the settings and bring a parameters.xml of an
// older version up to date (the running version recorded, obsolete rows and old files
// removed, a file too old to convert replaced by defaults).
//
// Call order: gf_checkParameters once per run, on the worker thread, before anything else
// of the start-up reads a setting. File-system errors pass to the caller.
// Files are removed only from the program's installation folder (gf_isInstallationFolder),
// and never through a link.
#pragma once

#include <filesystem>
#include <optional>

namespace tlx {

void gf_checkParameters();

// True when the folder is the program's installation folder: the folder of the running
// executable, links resolved.
bool gf_isInstallationFolder(const std::filesystem::path& folder);

// Tests only: the folder taken as the installation folder instead (nullopt: the real one).
void gf_setTestInstallationFolder(std::optional<std::filesystem::path> folder);

}  // namespace tlx
