// The report lists of the livery scan, their appenders and their clearing.
#include "liveries/scan_results.h"

#include <fmt/format.h>

#include "liveries/livery_data.h"
#include "platform/system/utf.h"

namespace tlx {

std::list<std::string> invalidAircraftCfgLines;
std::mutex invalidAircraftCfgMutex;
std::list<std::string> incompleteSectionLines;
std::mutex incompleteSectionMutex;
std::list<std::string> invalidAirlineCodeLines;
std::mutex invalidAirlineCodeMutex;
std::list<std::string> invalidModelCodeLines;
std::mutex invalidModelCodeMutex;
std::vector<std::string> codeFixLines;
std::mutex codeFixMutex;
std::list<std::string> noFltsimSectionFiles;
std::mutex noFltsimSectionMutex;
std::vector<std::string> registrationConversionLines;
std::vector<std::string> dontUseTitles;

namespace {

template <typename List>
void lf_append(List* list, std::mutex* mutex, std::string entry) {
  const std::lock_guard lock(*mutex);
  list->push_back(std::move(entry));
}

}  // namespace

void addInvalidCfgFile(std::string_view text) {
  lf_append(&invalidAircraftCfgLines, &invalidAircraftCfgMutex, std::string(text));
}

void addIncompleteSection(std::string_view text) {
  lf_append(&incompleteSectionLines, &incompleteSectionMutex, std::string(text));
}

void addFix(std::string_view text) { lf_append(&codeFixLines, &codeFixMutex, std::string(text)); }

void addInvalidAirlineCode(std::string_view code, const std::filesystem::path& path, std::string_view text) {
  std::string entry = fmt::format("{:12} in {} ", code, gf_narrowPathText(path));
  entry += text;
  lf_append(&invalidAirlineCodeLines, &invalidAirlineCodeMutex, std::move(entry));
}

void addInvalidModelCode(std::string_view model, const std::filesystem::path& path) {
  lf_append(&invalidModelCodeLines, &invalidModelCodeMutex,
            fmt::format("{:16} in {}", model, gf_narrowPathText(path)));
}

void clearLiveryScanResults() {
  registrationConversionLines.clear();
  noFltsimSectionFiles.clear();
  invalidAircraftCfgLines.clear();
  incompleteSectionLines.clear();
  invalidAirlineCodeLines.clear();
  invalidModelCodeLines.clear();
  codeFixLines.clear();
  scannedTitles.clear();
  dontUseTitles.clear();
}

std::string gf_narrowPathText(const std::filesystem::path& path) { return path.string(); }

std::string wideToUtf8(std::u16string_view text) {
  std::u16string sound;
  sound.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      sound += unit;
      sound += text[++i];
    } else if (high || low) {
      sound += u'\uFFFD';
    } else {
      sound += unit;
    }
  }
  return wide_to_utf8(sound);
}

}  // namespace tlx
