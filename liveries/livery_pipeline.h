// The start-up livery pipeline: LiveriesScanned.xml and the registration-code files into the
// livery indexes and the similar models, once per process.
//
// Call order: every run's start-up calls gf_processScannedLiveries after the livery scan (when
// there is one) and before the airport scan. A later run skips the work unless the indexes were
// cleared for a rebuild (gf_serveLiveryIndexRebuild) in between.
// Threads: the run's worker thread, before the run's engine starts.
#pragma once

namespace tlx {

// Builds everything from the scanned liveries and logs its counts; then, or when the indexes
// are built already, empties scannedLiveries. Exceptions (UserErrorException of an unreadable
// LiveriesScanned.xml among them) reach the caller with the build left unfinished.
void gf_processScannedLiveries();

}  // namespace tlx
