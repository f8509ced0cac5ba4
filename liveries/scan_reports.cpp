// Writing and removing the livery scan's report files.
#include "liveries/scan_reports.h"

#include <fmt/format.h>

#include <filesystem>
#include <list>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/log.h"
#include "core/number_text.h"
#include "core/program_paths.h"
#include "core/text_file.h"
#include "liveries/scan_results.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// A report is replaced whole, so that an interrupted write never leaves half of it; one
// that cannot be written says so beside its summary line.
template <typename Lines>
void lf_writeReport(const Lines& lines, const fs::path& path) {
  // A failure is only logged and not returned, so the callers print their summary line in either
  // case.
  if (!gf_replaceFile(path,
                      [&lines](const fs::path& temporary) { return gf_writeLinesToFile(lines, temporary); }))
    gf_logError("{} could not be written", gf_pathToUtf8(path));
}

void lf_makeErrorsFolder() {
  // The folder is made on demand, just before the first error report needs it, so a scan without
  // errors does not create one. Only this last level is made; a missing parent folder raises an
  // error.
  if (fs::exists(outputErrorsFolder)) return;
  fs::create_directory(outputErrorsFolder);
}

// Sorts a non-empty error list and writes it; false for an empty one.
bool lf_writeSortedErrors(std::list<std::string>* lines, const fs::path& path) {
  if (lines->empty()) return false;
  // Sorting makes the report independent of the order in which the lines were appended. It works
  // on the caller's own list and drops nothing, so the size the caller logs afterwards matches the
  // lines written.
  lines->sort();
  lf_makeErrorsFolder();
  lf_writeReport(*lines, path);
  return true;
}

void lf_removeIfThere(const fs::path& path) {
  // This also serves for the errors folder: fs::remove deletes an empty directory but throws for
  // one that still has content, and the caller's catch then logs that.
  if (fs::exists(path)) fs::remove(path);
}

}  // namespace

void removeLiveryScanFiles() {
  try {
    // Pointers keep the braced list from copying the paths. The reports have to go before their
    // folder, which can be removed only once it is empty.
    for (const fs::path* path : {&aircraftCfgWithNoFltsimSectionPath, &liveriesScannedPath,
                                 &inlineRegcodesPath, &invalidAirlineCodesPath, &invalidAircraftCodesPath,
                                 &fixesPath, &invalidAircraftCfgFilesPath, &incompleteFltsimSectionsPath})
      lf_removeIfThere(*path);
    // Goes only when empty by now: a file of the user's own keeps it.
    lf_removeIfThere(outputErrorsFolder);
  } catch (const std::exception& error) {
    gf_logLine("problems with removing previous files: {}", error.what());
  }
}

bool writeFixesFile() {
  try {
    // Makes missing parent folders too, so this function does not rely on lf_makeErrorsFolder
    // having run.
    fs::create_directories(fixesPath.parent_path());
    if (gf_replaceFile(fixesPath, [](const fs::path& temporary) {
          return gf_writeLinesToFile(codeFixLines, temporary);
        }))
      return true;
    // Thrown only to reach the catch below, so that a failed write and a file-system error end in
    // the same log line and the same false result.
    throw std::runtime_error("the file could not be written");
  } catch (const std::exception& error) {
    gf_logLine("Error writing file {}: {}", gf_pathToUtf8(fixesPath), error.what());
    return false;
  }
}

void writeLiveryScanReports() {
  // Only these five lists decide the heading. Files without sections and converted registrations
  // are information and leave it at "No errors".
  const bool anyError = !invalidAirlineCodeLines.empty() || !invalidModelCodeLines.empty() ||
                        !codeFixLines.empty() || !invalidAircraftCfgLines.empty() ||
                        !incompleteSectionLines.empty();
  gf_logLine(anyError ? "\nErrors:" : "\nNo errors");
  if (lf_writeSortedErrors(&invalidAirlineCodeLines, invalidAirlineCodesPath))
    gf_logLine("{} invalid airline code{}, see {}", invalidAirlineCodeLines.size(),
               gf_pluralSuffix(invalidAirlineCodeLines.size()), gf_pathToUtf8(invalidAirlineCodesPath));
  if (lf_writeSortedErrors(&invalidModelCodeLines, invalidAircraftCodesPath))
    gf_logLine("{} invalid model code{}, see {}", invalidModelCodeLines.size(),
               gf_pluralSuffix(invalidModelCodeLines.size()), gf_pathToUtf8(invalidAircraftCodesPath));
  if (!codeFixLines.empty()) {
    // The result is ignored because a failure has already been logged inside; the summary line
    // follows regardless.
    writeFixesFile();
    gf_logLine("{} code fixes, see {}", codeFixLines.size(), gf_pathToUtf8(fixesPath));
  }
  if (lf_writeSortedErrors(&invalidAircraftCfgLines, invalidAircraftCfgFilesPath))
    gf_logLine("{} invalid aircraft.cfg files, see {}", invalidAircraftCfgLines.size(),
               gf_pathToUtf8(invalidAircraftCfgFilesPath));
  if (!incompleteSectionLines.empty()) {
    // Taken before the repeats are removed, so the log counts findings and the file holds distinct
    // lines. Findings A, B, A are logged as 3 and written as 2 lines.
    const size_t count = incompleteSectionLines.size();
    incompleteSectionLines.sort();
    // unique() removes only neighbouring equals, so it depends on the sort before it.
    incompleteSectionLines.unique();
    lf_makeErrorsFolder();
    lf_writeReport(incompleteSectionLines, incompleteFltsimSectionsPath);
    gf_logLine("{} incomplete [fltsim.x] sections, see {}", count,
               gf_pathToUtf8(incompleteFltsimSectionsPath));
  }
  gf_logLine("\nInformation:");
  if (!noFltsimSectionFiles.empty()) {
    // From here on the reports are informational, and the errors folder is not created for them.
    noFltsimSectionFiles.sort();
    lf_writeReport(noFltsimSectionFiles, aircraftCfgWithNoFltsimSectionPath);
    gf_logLine("{} empty aircraft.cfg files, see {}", noFltsimSectionFiles.size(),
               gf_pathToUtf8(aircraftCfgWithNoFltsimSectionPath));
  }
  if (!registrationConversionLines.empty()) {
    // Written in the order the lines were added, unlike the sorted lists above.
    lf_writeReport(registrationConversionLines, airlineModelConversionsPath);
    gf_logLine("{} liveries updated with real live data from dbase, see {}",
               registrationConversionLines.size(), gf_pathToUtf8(airlineModelConversionsPath));
  }
}

}  // namespace tlx
