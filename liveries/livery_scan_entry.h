// One complete livery scan: the package folders (package_folders.h), each walked
// (livery_scan.h), the final form written to output/LiveriesScanned.xml and the reports.
//
// Call order: the run's start-up, before the start-up livery pipeline, calls
// gf_liveryScanNeeded and, when it answers true, gf_scanForLiveries. The aircraft database
// must be read before.
// Threads: the run's worker thread; the window is touched only through control enabling,
// check marks and repaint requests. The scan's state (scannedLiveries, the report lists,
// scannedTitles and dontUseTitles) is emptied when a scan starts and on every way out.
#pragma once

#include <filesystem>

#include "liveries/package_folders.h"

namespace tlx {

// True when SCAN_LIVERIES is on. A missing output/LiveriesScanned.xml switches it on first
// (saved, logged), since only a scan makes that file again.
bool gf_liveryScanNeeded();

// Scans the package folders of the chosen mode and switches SCAN_LIVERIES off after a scan
// that ended (also on a stop request, which writes nothing). Raises UserErrorException 43 or
// 48 (no package folder), 143 or 53 (no livery), 243 (a missing lfolder), a file-system
// error about a folder of the list, and std::runtime_error when LiveriesScanned.xml cannot be
// written; SCAN_LIVERIES then stays on.
void gf_scanForLiveries();

// Scans the folders in order, numbering the existing ones 1 to 10, and writes
// LiveriesScanned.xml and the reports. True when the scan ended with liveries written or on
// a stop request (nothing written), false when no livery was found.
bool scanLiveryFolders(const PackageFolderList& folders);

// Fills dontUseTitles from the AIG list and the files of input/my_regcodes; an exception is
// logged ("exception: {}") and the scan goes on.
void loadDontUseTitles();

// Empties the scan's state: scannedLiveries, the report lists, scannedTitles and
// dontUseTitles. Between scans (a worker given up earlier holds only its own findings).
void gf_resetLiveryScan();

}  // namespace tlx
