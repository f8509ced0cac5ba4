// The park airports list and my_park_airports.txt.
#include "airports/park_airports.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

#include "airports/airport_facts.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/program_paths.h"
#include "core/status_line.h"
#include "core/string_utils.h"
#include "core/text_file.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"

namespace tlx {
namespace {

// Keeps one shared list of park airports in step with a text file of comma-separated lines.
// Reading turns each accepted line into an entry with a position from the airport facts, then
// appends airports found as third-party files. Writing goes the other way for the front entry
// alone: its line is merged into the lines on disk, and the whole file is replaced. A caller that
// changes another entry must therefore move it to the front before it asks for the update.
constexpr const char* kFileName = "my_park_airports.txt";
// Above this size the user gets a warning, but no entry is dropped.
constexpr size_t kManyParkAirports = 3000;

// Recursive because gf_withParkAirports runs its work with the lock held, and that work may call
// gf_updateMyParkAirports, which locks again on the same thread. With a plain mutex that second
// lock would be undefined behaviour.
std::recursive_mutex parkAirportsMutex;
std::list<ParkAirport> parkAirports;

bool lf_hasCode(const std::list<ParkAirport>& list, std::string_view code) {
  return std::any_of(list.begin(), list.end(),
                     [code](const ParkAirport& entry) { return entry.code == code; });
}

// The entries of the file's lines; false when one named an unknown airport.
bool lf_readEntries(const std::vector<std::string>& lines, std::list<ParkAirport>* list) {
  bool allKnown = true;
  // Holds accepted codes only, so an unknown code that stands in two lines is reported as unknown
  // both times, not as double.
  std::set<std::string, std::less<>> seen;
  for (const std::string& line : lines) {
    const std::vector<std::string> pieces = gf_splitAndTrim(line, ',');
    if (pieces.empty()) continue;
    // "EDDF,A12" is a code with its stand; "EDDF,A12,x" is dropped whole. Such a line does not
    // make the result false, only an unknown airport does.
    if (pieces.size() >= 3) {
      gf_logError("{}:{} wrong syntax, skipped", kFileName, line);
      continue;
    }
    const std::string& code = pieces[0];
    // The first line of a code wins: "EDDF,A1" followed by "EDDF,B2" keeps A1 as the reserved
    // stand.
    if (seen.contains(code)) {
      gf_logError("{}:{} double, skipped", kFileName, code);
      continue;
    }
    const auto facts = gf_airportFacts(code);
    if (!facts) {
      gf_setStatusText(fmt::format("airport {} is unknown", code), true);
      allKnown = false;
      continue;
    }
    list->push_back({code, pieces.size() == 2 ? pieces[1] : std::string(), facts->position, 0.0});
    seen.insert(code);
  }
  return allKnown;
}

bool lf_writeLines(const std::vector<std::string>& lines) {
  return gf_replaceFile(myParkAirportsPath, [&lines](const std::filesystem::path& temp) {
    return gf_writeLinesToFile(lines, temp);
  });
}

}  // namespace

void gf_withParkAirports(const std::function<void(std::list<ParkAirport>&)>& work) {
  std::lock_guard lock(parkAirportsMutex);
  work(parkAirports);
}

void gf_clearParkAirports() {
  std::lock_guard lock(parkAirportsMutex);
  parkAirports.clear();
}

bool lf_readMyParkAirports() {
  std::lock_guard lock(parkAirportsMutex);
  parkAirports.clear();
  // Entries are gathered here and moved to the shared list at the end, on the normal path as well
  // as in the catch block.
  std::list<ParkAirport> list;
  try {
    bool result = true;
    std::error_code ec;
    std::ifstream in;
    // The error_code overload reports a missing or unreachable path without raising. The stream
    // then stays closed, which is logged as "not found" and still gives true.
    if (std::filesystem::is_regular_file(myParkAirportsPath, ec))
      in.open(myParkAirportsPath, std::ios::binary);
    if (!in.is_open()) {
      gf_logLine("{} not found", gf_pathToUtf8(myParkAirportsPath));
    } else {
      result = lf_readEntries(gf_readStreamLines(in), &list);
    }
    if (!list.empty()) {
      gf_logLine("{} park airport{} read from '{}'", list.size(), gf_pluralSuffix(list.size()), kFileName);
    }
    if (list.size() > kManyParkAirports) {
      gf_setStatusText(
          fmt::format("Warning: There are a lot of airports ({}), that will cost ORVA much cpu time "
                      "and may cause stutters",
                      list.size()),
          true);
    }
    // Runs after the count and the warning, so both cover the file's own entries only. Because it
    // comes after the file's entries, an airport named in both places keeps its line with the
    // reserved stand.
    addThirdPartyParkAirports(&list);
    parkAirports = std::move(list);
    return result;
  } catch (const std::exception& e) {
    gf_logError("{}: {}", "lf_readMyParkAirports", e.what());
    parkAirports = std::move(list);  // what was read before stays usable
    return false;
  }
}

void addThirdPartyParkAirports(std::list<ParkAirport>* list) {
  std::error_code ec;
  if (!std::filesystem::is_directory(myThirdpartyFolder, ec)) return;
  size_t added = 0;
  // Looks at the folder's direct content, not into subfolders. An exception raised here reaches
  // lf_readMyParkAirports, which keeps what was appended so far.
  for (const auto& entry : std::filesystem::directory_iterator(myThirdpartyFolder)) {
    if (!entry.is_regular_file()) continue;
    // The extension is not looked at: "EDDF.xml" and "EDDF.txt" both give "EDDF", and the second
    // is skipped because the first is already in the list.
    const std::string code = entry.path().stem().string();
    if (lf_hasCode(*list, code)) continue;
    const auto facts = gf_airportFacts(code);
    if (!facts) continue;
    list->push_back({code, {}, facts->position, 0.0});
    ++added;
  }
  if (added > 0)
    gf_logLine("{} park airport{} added from my_thirdparty folder(-s)", added, gf_pluralSuffix(added));
}

// Compares the split first piece instead of the raw line, so a line matches whatever stand follows
// the code. The returned iterator is valid only until the vector grows or shrinks.
std::vector<std::string>::iterator updateParkAirportEntry(std::vector<std::string>* lines,
                                                          const std::string& code,
                                                          const std::string& newLine) {
  const auto line = std::find_if(lines->begin(), lines->end(), [&code](const std::string& text) {
    const std::vector<std::string> pieces = gf_splitAndTrim(text, ',');
    return !pieces.empty() && pieces.front() == code;
  });
  if (line != lines->end()) *line = newLine;
  return line;
}

void gf_updateMyParkAirports() {
  std::lock_guard lock(parkAirportsMutex);
  if (parkAirports.empty()) return;
  const ParkAirport& entry = parkAirports.front();
  // An entry without a stand is written as the bare code, which also removes a stand that the
  // file's line had before.
  const std::string newLine =
      entry.reservedStand.empty() ? entry.code : entry.code + "," + entry.reservedStand;

  std::error_code ec;
  const bool existed = std::filesystem::is_regular_file(myParkAirportsPath, ec);
  std::vector<std::string> lines;
  std::string done;
  if (existed) {
    // A file that is there but cannot be read must not be replaced by the one new line.
    if (!std::ifstream(myParkAirportsPath, std::ios::binary)) {
      gf_logError("Could not read {}", gf_pathToUtf8(myParkAirportsPath));
      return;
    }
    lines = gf_readAllLines(myParkAirportsPath, 64);
    if (updateParkAirportEntry(&lines, entry.code, newLine) != lines.end()) {
      done = fmt::format("{}:{} updated stand", kFileName, newLine);
    } else {
      // The position does not matter, since the lines are sorted below.
      lines.insert(lines.begin(), newLine);
      done = fmt::format("{}:{} new entry", kFileName, newLine);
    }
  } else {
    lines.push_back(newLine);
    done = fmt::format("{} created with {}", kFileName, newLine);
  }
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  if (lf_writeLines(lines)) {
    gf_logLine(done);
  } else {
    gf_logError("Could not write {}", gf_pathToUtf8(myParkAirportsPath));
  }
}

}  // namespace tlx
