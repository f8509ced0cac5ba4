// The package folders a livery scan walks, in scan order: the lfolder settings (manual mode)
// or the installed AI traffic packages of the Community folder in the order that
// AI_PACKAGE_SELECTOR names, followed by the user's own AI traffic folder (automatic mode).
// The order is the packages' priority: the scan numbers the folders in it.
//
// Threads: the run's worker thread; reads the settings and the file system.
#pragma once

#include <filesystem>
#include <vector>

namespace tlx {

using PackageFolderList = std::vector<std::filesystem::path>;

// Appends the folders of the non-empty settings lfolder0 to lfolder9, in order. The first
// one that does not exist is logged ("{}: '{}' does not exist") and raises
// UserErrorException 243; an invalid UTF-8 value raises std::runtime_error.
void collectManualLiveryFolders(PackageFolderList* folders);

// The package finders: each appends the first direct entry of the parent folder that is a
// folder (or a link to one) and whose name holds its package's marker and not "_CVT_"
// (case counts), logged with the finder's line. Raises the listing's file-system error.
void autoScanAig(const std::filesystem::path& parent, PackageFolderList* folders);
void autoScanFsltl(const std::filesystem::path& parent, PackageFolderList* folders);
void autoScanIvaoMtl(const std::filesystem::path& parent, PackageFolderList* folders);
void autoScanJustFlight(const std::filesystem::path& parent, PackageFolderList* folders);
void autoScanUserAiTraffic(const std::filesystem::path& parent, PackageFolderList* folders);

// Runs the finders of the packages that AI_PACKAGE_SELECTOR lists, left to right, then
// autoScanUserAiTraffic. Raises std::runtime_error "AI_PACKAGE_SELECTOR not set" when its
// value is none of its 64 allowed texts.
void runAutomaticPackageScans(const std::filesystem::path& community, PackageFolderList* folders);

}  // namespace tlx
