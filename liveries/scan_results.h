// The findings of one livery scan as lines of text: the report lists that the scan
// workers fill, the registration conversions and the titles the scan must not use.
//
// Call order: the scan fills dontUseTitles before its workers start; the workers append to
// the six report lists; afterwards the scan adds registrationConversionLines, writes the
// reports and calls clearLiveryScanResults.
// Threads: each of the six report lists has its own mutex, taken for one append alone and
// never together with another; registrationConversionLines and dontUseTitles are written
// only while no worker runs (the workers read dontUseTitles without a lock).
#pragma once

#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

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
void addIncompleteSection(std::string_view text);
void addFix(std::string_view text);

// "{:12} in {} " with the code and the path, then the text (normally the section header).
void addInvalidAirlineCode(std::string_view code, const std::filesystem::path& path, std::string_view text);

// "{:16} in {}" with the type designator and the path.
void addInvalidModelCode(std::string_view model, const std::filesystem::path& path);

// Empties every list above and scannedTitles. Only while no scan worker runs.
void clearLiveryScanResults();

// The path as its report entries show it: the platform's own narrow form.
std::string gf_narrowPathText(const std::filesystem::path& path);

// UTF-16 to UTF-8 with every unpaired surrogate replaced by U+FFFD; never fails.
std::string wideToUtf8(std::u16string_view text);

}  // namespace tlx
