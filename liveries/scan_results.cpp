// The report lists of the livery scan, their appenders and their clearing.
#include "liveries/scan_results.h"

#include <fmt/format.h>

#include <algorithm>

#include "liveries/livery_data.h"
#include "platform/system/utf.h"

namespace tlx {

// Scan findings reach these program-wide lists by one of two ways. A thread without a HeldFindings
// object appends directly under the list's mutex; a thread with one collects into its own
// WorkerFindings, which gf_settleWorkerFindings later moves here in one go. Livery titles follow
// the same split: a holding worker claims them only against its own set, and settling repeats the
// claim program-wide and drops the liveries that lose. Clearing everything makes the next scan
// start with no titles taken.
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

// Each thread has its own pointer, so switching one worker to held findings leaves the others
// alone. It does not own its target, which must outlive the holding.
thread_local WorkerFindings* heldFindings = nullptr;

// To the thread's held findings when it holds them, else to the program-wide list.
template <typename List>
void lf_append(std::vector<std::string> WorkerFindings::*held, List* list, std::mutex* mutex,
               std::string entry) {
  // The member pointer picks the vector inside the worker's findings. No lock is taken on this
  // way, so one WorkerFindings must not be held by two threads at once.
  if (heldFindings != nullptr) {
    (heldFindings->*held).push_back(std::move(entry));
    return;
  }
  const std::lock_guard lock(*mutex);
  list->push_back(std::move(entry));
}

template <typename List>
void lf_moveAll(std::vector<std::string>* from, List* list, std::mutex* mutex) {
  // One lock covers the whole batch, so a worker's lines stay together in the shared list.
  const std::lock_guard lock(*mutex);
  for (std::string& entry : *from) list->push_back(std::move(entry));
  from->clear();
}

}  // namespace

void addInvalidCfgFile(std::string_view text) {
  lf_append(&WorkerFindings::invalidAircraftCfg, &invalidAircraftCfgLines, &invalidAircraftCfgMutex,
            std::string(text));
}

void addNoFltsimSectionFile(std::string_view text) {
  lf_append(&WorkerFindings::noFltsimSection, &noFltsimSectionFiles, &noFltsimSectionMutex,
            std::string(text));
}

void addIncompleteSection(std::string_view text) {
  lf_append(&WorkerFindings::incompleteSection, &incompleteSectionLines, &incompleteSectionMutex,
            std::string(text));
}

void addFix(std::string_view text) {
  lf_append(&WorkerFindings::codeFix, &codeFixLines, &codeFixMutex, std::string(text));
}

void addInvalidAirlineCode(std::string_view code, const std::filesystem::path& path, std::string_view text) {
  // The code is padded on the right to 12 characters, so DLH is followed by nine spaces and the
  // paths line up. A longer code is not cut.
  std::string entry = fmt::format("{:12} in {} ", code, gf_narrowPathText(path));
  entry += text;
  lf_append(&WorkerFindings::invalidAirlineCode, &invalidAirlineCodeLines, &invalidAirlineCodeMutex,
            std::move(entry));
}

void addInvalidModelCode(std::string_view model, const std::filesystem::path& path) {
  lf_append(&WorkerFindings::invalidModelCode, &invalidModelCodeLines, &invalidModelCodeMutex,
            fmt::format("{:16} in {}", model, gf_narrowPathText(path)));
}

bool gf_isDontUseTitle(std::string_view title) {
  if (heldFindings != nullptr && heldFindings->dontUse)
    return heldFindings->dontUse->contains(std::string(title));
  // This search takes no lock, so dontUseTitles must be complete before threads start asking.
  return std::find(dontUseTitles.begin(), dontUseTitles.end(), title) != dontUseTitles.end();
}

bool gf_claimLiveryTitle(std::string_view title, std::string duplicateEntry) {
  // While findings are held, this success is provisional: it only says that this worker has not
  // met the title before.
  const bool claimed =
      heldFindings != nullptr ? heldFindings->titles.emplace(title).second : gf_claimScannedTitle(title);
  if (!claimed) {
    addIncompleteSection(duplicateEntry);
    return false;
  }
  if (heldFindings != nullptr)
    heldFindings->claims.push_back({std::string(title), std::move(duplicateEntry)});
  return true;
}

HeldFindings::HeldFindings(WorkerFindings* findings) { heldFindings = findings; }

// Sets null and does not restore an earlier pointer, so holders must not be nested on one thread.
// As a destructor it also ends the holding when the scan leaves by an exception.
HeldFindings::~HeldFindings() { heldFindings = nullptr; }

// The order in which workers are settled decides who keeps a title. If two workers both hold X,
// the first one settled gets it; the second has its duplicate line reported and its livery removed
// from the given list. The calling thread must not be holding findings itself, or that line would
// land in its held list and not in the shared one.
void gf_settleWorkerFindings(WorkerFindings* findings, std::list<LiveryData>* liveries) {
  lf_moveAll(&findings->invalidAircraftCfg, &invalidAircraftCfgLines, &invalidAircraftCfgMutex);
  lf_moveAll(&findings->incompleteSection, &incompleteSectionLines, &incompleteSectionMutex);
  lf_moveAll(&findings->invalidAirlineCode, &invalidAirlineCodeLines, &invalidAirlineCodeMutex);
  lf_moveAll(&findings->invalidModelCode, &invalidModelCodeLines, &invalidModelCodeMutex);
  lf_moveAll(&findings->codeFix, &codeFixLines, &codeFixMutex);
  lf_moveAll(&findings->noFltsimSection, &noFltsimSectionFiles, &noFltsimSectionMutex);
  for (HeldTitleClaim& claim : findings->claims) {
    if (gf_claimScannedTitle(claim.title)) continue;
    addIncompleteSection(claim.duplicateEntry);
    liveries->remove_if([&claim](const LiveryData& livery) { return livery.title == claim.title; });
  }
  // Emptied so that settling the same findings again would neither report nor remove anything.
  findings->claims.clear();
  findings->titles.clear();
}

void clearLiveryScanResults() {
  registrationConversionLines.clear();
  noFltsimSectionFiles.clear();
  invalidAircraftCfgLines.clear();
  incompleteSectionLines.clear();
  invalidAirlineCodeLines.clear();
  invalidModelCodeLines.clear();
  codeFixLines.clear();
  // Without this, a second scan would find its titles already claimed and report its liveries as
  // duplicates.
  scannedTitles.clear();
  dontUseTitles.clear();
}

// The text is in the platform's narrow encoding, which on Windows need not be UTF-8.
std::string gf_narrowPathText(const std::filesystem::path& path) { return path.string(); }

std::string wideToUtf8(std::u16string_view text) {
  std::u16string sound;
  // Each input unit adds at most one output unit, so this size always suffices.
  sound.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    // A high surrogate directly followed by a low one is a valid pair and is copied whole, with
    // ++i stepping over the second half. D83D DE00 passes unchanged, while D83D 0041 becomes FFFD
    // 0041: the lone half is replaced and the letter after it is kept.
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
