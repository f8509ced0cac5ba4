// The report files of a livery scan in output/errors and output/info, with their summary
// lines in Log.txt, and the removal of the previous scan's outputs.
//
// Call order: the scan entry calls removeLiveryScanFiles before its first worker starts and
// writeLiveryScanReports after every result is collected or given up, then empties the lists
// (clearLiveryScanResults). Paths are relative to the program folder.
// Threads: the run's worker thread, while no scan worker appends; no lock is taken.
#pragma once

namespace tlx {

// Removes, in order, the previous scan's outputs that exist: AircraftCfgWithNoFltsimSection.txt,
// LiveriesScanned.xml, InlineRegcodes.txt, the five error reports, and output/errors when it
// is empty then. The first failure ends the removal with the line "problems with removing
// previous files: {}". AirlineModelConversions.txt stays.
void removeLiveryScanFiles();

// Writes every non-empty report list to its file (each replaced whole), sorted except
// Fixes.txt and AirlineModelConversions.txt, the incomplete sections once per distinct line,
// and logs the headings and one summary line per file. Raises the file-system error when
// output/errors cannot be tested or made.
void writeLiveryScanReports();

// Writes codeFixLines to output/errors/Fixes.txt in the order added; false, with the line
// "Error writing file {}: {}", when it cannot.
bool writeFixesFile();

}  // namespace tlx
