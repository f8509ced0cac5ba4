// The findings of one livery scan as lines of text: the report lists that the scan
// workers fill, the registration conversions and the titles the scan must not use.
//
// Call order: the scan fills dontUseTitles before its workers start; the workers append to
// the six report lists; afterwards the scan adds registrationConversionLines, writes the
// reports and calls clearLiveryScanResults.
// Threads: each of the six report lists has its own mutex, taken for one append alone and
// never together with another; registrationConversionLines and dontUseTitles are written
// only while no worker runs (the workers read dontUseTitles without a lock).
// A scan worker of the livery scan holds its findings apart (HeldFindings): then the appends,
// title claims and don't-use tests of its thread touch only its own WorkerFindings, which
// the scan moves into the lists on its own thread when it collects the worker's result.
#pragma once

#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tlx {

struct LiveryData;

extern std::list<std::string> invalidAircraftCfgLines;  // errors/InvalidAircraftCfgFiles.txt
extern std::mutex invalidAircraftCfgMutex;
extern std::list<std::string> incompleteSectionLines;  // errors/IncompleFltsimSections.txt
extern std::mutex incompleteSectionMutex;
extern std::list<std::string> invalidAirlineCodeLines;  // errors/InvalidAirlineCodes.txt
extern std::mutex invalidAirlineCodeMutex;
extern std::list<std::string> invalidModelCodeLines;  // errors/InvalidAircraftCodes.txt
extern std::mutex invalidModelCodeMutex;
extern std::vector<std::string> codeFixLines;  // errors/Fixes.txt, in the order appended
extern std::mutex codeFixMutex;
// info/AircraftCfgWithNoFltsimSection.txt; its writer appends under the mutex itself.
extern std::list<std::string> noFltsimSectionFiles;
extern std::mutex noFltsimSectionMutex;

extern std::vector<std::string> registrationConversionLines;  // info/AirlineModelConversions.txt
extern std::vector<std::string> dontUseTitles;                // titles that the section parsers drop

void addInvalidCfgFile(std::string_view text);
void addNoFltsimSectionFile(std::string_view text);
void addIncompleteSection(std::string_view text);
void addFix(std::string_view text);

// "{:12} in {} " with the code and the path, then the text (normally the section header).
void addInvalidAirlineCode(std::string_view code, const std::filesystem::path& path, std::string_view text);

// "{:16} in {}" with the type designator and the path.
void addInvalidModelCode(std::string_view model, const std::filesystem::path& path);

// Empties every list above and scannedTitles. Only while no scan worker runs.
void clearLiveryScanResults();

// Whether the section parsers must drop a livery of this title (exact comparison).
bool gf_isDontUseTitle(std::string_view title);

// Claims the title for a record of the scan. When it is claimed already, adds duplicateEntry
// to incompleteSectionLines and answers false.
bool gf_claimLiveryTitle(std::string_view title, std::string duplicateEntry);

// A title claim of a worker that holds its findings, settled when its result is collected.
struct HeldTitleClaim {
  std::string title;
  std::string duplicateEntry;
};

// What one scan worker found besides its liveries, in the order found.
struct WorkerFindings {
  std::vector<std::string> invalidAircraftCfg, incompleteSection, invalidAirlineCode, invalidModelCode,
      codeFix, noFltsimSection;
  std::set<std::string, std::less<>> titles;  // claimed within the worker's file
  std::vector<HeldTitleClaim> claims;
  // The scan's don't-use titles, shared by its workers and never changed while they run.
  std::shared_ptr<const std::unordered_set<std::string>> dontUse;
};

// While it lives, the report appends, title claims and don't-use tests of this thread go to
// (and read) the findings. One per thread at a time.
class HeldFindings {
 public:
  explicit HeldFindings(WorkerFindings* findings);
  ~HeldFindings();
  HeldFindings(const HeldFindings&) = delete;
  HeldFindings& operator=(const HeldFindings&) = delete;
};

// Run's worker thread, while no worker appends: moves the findings into the report lists
// and claims their titles in scannedTitles in the order held. A title claimed already loses:
// its duplicate entry is reported and its record is removed from *liveries.
void gf_settleWorkerFindings(WorkerFindings* findings, std::list<LiveryData>* liveries);

// The path as its report entries show it: the platform's own narrow form.
std::string gf_narrowPathText(const std::filesystem::path& path);

// UTF-16 to UTF-8 with every unpaired surrogate replaced by U+FFFD; never fails.
std::string wideToUtf8(std::u16string_view text);

}  // namespace tlx
