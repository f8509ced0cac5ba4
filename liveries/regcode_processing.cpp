// Registration codes into the livery indexes, their reports, and the don't-use titles.
#include "liveries/regcode_processing.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

#include "core/folder_files.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/program_paths.h"
#include "core/status_line.h"
#include "core/text_file.h"
#include "liveries/livery_data.h"
#include "liveries/scan_results.h"
#include "platform/system/utf.h"
#include "refdata/data_file.h"
#include "refdata/flight_texts.h"

namespace tlx {

// Titles from in-line codes and regcode files are looked up in one hash set of the indexed titles,
// and the matches go into liveryIndexes as registration and title pairs. In-line codes never
// displace a known registration while file entries do, so the in-line pass belongs first; run the
// other way round, overridden codes would show up as in-line clashes. The file pass collects its
// messages in this list, which it empties at its start and writes as a report at its end. The
// don't-use functions share the file readers but take just the entries without registrations and
// leave the indexes alone.
std::vector<std::string> offlineRegcodeMessages;

namespace {

namespace fs = std::filesystem;

// Writes the report; a report that could not be written is said so instead of pointed to.
bool lf_writeReport(const std::vector<std::string>& lines, const fs::path& path) {
  if (gf_writeLinesToFile(lines, path)) return true;
  gf_logError("Failed to write file {}", gf_pathToUtf8(path));
  return false;
}

void lf_processAigRegcodeFile(std::string_view xmlText, const IndexedTitleLookup& lookup) {
  const std::string fileText = gf_pathToUtf8(aigRegcodesEncPath);
  offlineRegcodeMessages.push_back(fmt::format("Processing file {}", fileText));
  LiveryRegcodesList entries;
  // A false result adds a line to the report but does not stop the merge: the entries that could
  // be read are still entered.
  if (!readAigRegcodesXml(xmlText, &entries))
    offlineRegcodeMessages.push_back(
        fmt::format("There were errors processing the AIG-regcode file '{}', see Log.txt", fileText));
  mergeRegcodeEntries(std::move(entries), lookup);
}

void lf_processRegcodeFolder(const IndexedTitleLookup& lookup) {
  // With nothing in the folder, the report gets neither a heading nor a summary line for it.
  if (gf_countDirectoryEntries(myRegcodesFolder) == 0) return;
  const std::string folderText = gf_pathToUtf8(myRegcodesFolder);
  offlineRegcodeMessages.push_back(fmt::format("Processing files in {}", folderText));
  LiveryRegcodesList entries;
  // Errors in the user's files are announced on the status line, whereas those of the AIG list go
  // into the report. The entries that were read are merged in both cases.
  if (!readRegcodeTxtFiles(myRegcodesFolder, &entries))
    gf_setStatusText(
        fmt::format("There were errors processing the regcode files in folder '{}', see Log.txt", folderText),
        true);
  mergeRegcodeEntries(std::move(entries), lookup);
}

// Appends the titles of the entries without registrations; returns how many.
size_t lf_appendDontUseTitles(const LiveryRegcodesList& entries) {
  size_t count = 0;
  for (const LiveryRegcodes& entry : entries) {
    if (!entry.regs.empty()) continue;
    dontUseTitles.push_back(entry.title);
    ++count;
  }
  return count;
}

}  // namespace

IndexedTitleLookup gf_buildIndexedTitleLookup() {
  IndexedTitleLookup lookup;
  // The loops bind by reference because the set stores views; a view into a copied entry would
  // dangle as soon as the loop moved on.
  for (const auto& [airline, types] : liveryIndexes.airlineIndex)
    for (const auto& [type, titles] : types)
      for (const IndexedTitle& entry : titles)
        // An empty title names no livery; insert keeps the first of equal texts.
        if (!entry.title.empty()) lookup.insert(entry.title);
  return lookup;
}

TitleView findIndexedLiveryTitle(const IndexedTitleLookup& lookup, std::string_view title) {
  const auto found = lookup.find(title);
  // The stored view is returned, not the argument, so the result refers to the index's own text
  // and stays valid after the caller's title is gone. The empty view can stand for "not found"
  // because empty titles are never put into the set.
  return found == lookup.end() ? TitleView() : *found;
}

void gf_checkInlineRegcodes() {
  const IndexedTitleLookup lookup = gf_buildIndexedTitleLookup();
  std::vector<std::string> clashes;
  for (const LiveryData& livery : scannedLiveries) {
    if (livery.atcId.empty()) continue;
    const TitleView title = findIndexedLiveryTitle(lookup, livery.title);
    // A scanned livery that the index does not hold is reported, and its registration is not
    // entered.
    if (title.empty()) {
      clashes.push_back(fmt::format("==> [{}] {} '{}' not available, system error, should not happen?",
                                    gf_airlineTypeText(livery.airline, livery.model), livery.atcId,
                                    livery.title));
      continue;
    }
    // try_emplace leaves an existing pair as it is. If liveries A and B both carry D-ABCD, A is
    // entered and B gives the line "D-ABCD 'B' => already in use by 'A'". The same title giving
    // its registration again is no clash.
    const auto [entry, added] = liveryIndexes.regcodeTitles.try_emplace(livery.atcId, title);
    if (!added && entry->second != title)
      clashes.push_back(
          fmt::format("{} '{}' => already in use by '{}'", livery.atcId, livery.title, entry->second));
  }
  if (clashes.empty()) return;
  // create_directory makes one level only, so the parent folder has to exist; otherwise it throws.
  if (!fs::exists(outputErrorsFolder)) fs::create_directory(outputErrorsFolder);
  if (lf_writeReport(clashes, inlineRegcodesPath))
    gf_logLine("{} in-line regcode clashes, see '{}'", clashes.size(), gf_pathToUtf8(inlineRegcodesPath));
}

void mergeRegcodeEntries(LiveryRegcodesList entries, const IndexedTitleLookup& lookup) {
  size_t added = 0;
  size_t replaced = 0;
  size_t specials = 0;
  for (const LiveryRegcodes& entry : entries) {
    const TitleView title = findIndexedLiveryTitle(lookup, entry.title);
    // An entry for a livery that is not indexed is dropped silently and appears in none of the
    // counts.
    if (title.empty()) continue;
    for (const std::string& registration : entry.regs) {
      // Either the pair is new, or the known title gives way to this one. If D-ABCD belongs to B
      // and the entry names A, a message is added and replaced goes up by one; if it already
      // belongs to A, neither counter moves.
      const auto [known, isNew] = liveryIndexes.regcodeTitles.try_emplace(registration, title);
      if (isNew) {
        ++added;
      } else if (known->second != title) {
        offlineRegcodeMessages.push_back(fmt::format("   regcode {} for '{}', instead of the same for '{}'",
                                                     registration, title, known->second));
        known->second = title;
        ++replaced;
      }
      // Only a special entry's sole registration is unique. A special entry with two registrations
      // still reserves its title below but adds nothing here.
      if (entry.special && entry.regs.size() == 1) liveryIndexes.uniqueRegistrations.insert(registration);
    }
    if (entry.special) {
      liveryIndexes.reservedTitles.push_back(title);
      ++specials;
    }
  }
  // The first part is written even for zero, so each merge leaves exactly one summary line; the
  // other parts appear only when they count something.
  std::string summary = fmt::format("{} new regcode{} added", added, gf_pluralSuffix(added));
  if (replaced > 0) summary += fmt::format(", {} regcode{} replaced", replaced, gf_pluralSuffix(replaced));
  if (specials > 0)
    summary += fmt::format(", {} regcode{} defined as special", specials, gf_pluralSuffix(specials));
  offlineRegcodeMessages.push_back(std::move(summary));
}

void gf_processRegcodeFiles() {
  try {
    offlineRegcodeMessages.clear();
    // In memory only: the plain list never lies on the disk, whatever fails below.
    const std::optional<std::string> aigText = gf_streamDecryptToText(aigRegcodesEncPath);
    if (!aigText) return;
    // One lookup serves both merges, since they change the registration maps and not airlineIndex,
    // whose texts it views.
    const IndexedTitleLookup lookup = gf_buildIndexedTitleLookup();
    lf_processAigRegcodeFile(*aigText, lookup);
    // The user's files come second so that their registrations replace those of the AIG list.
    lf_processRegcodeFolder(lookup);

    // The old report goes first, so a failed write cannot leave an earlier run's results looking
    // current. fs::remove does not raise an error when the file is missing.
    fs::remove(offlineRegcodesPath);
    if (!offlineRegcodeMessages.empty() && lf_writeReport(offlineRegcodeMessages, offlineRegcodesPath))
      gf_logLine("Offline regcode files processed, results can be found in '{}'",
                 gf_pathToUtf8(offlineRegcodesPath));
    if (!liveryIndexes.reservedTitles.empty())
      gf_logLine("{} special liveries", liveryIndexes.reservedTitles.size());
    if (!liveryIndexes.uniqueRegistrations.empty())
      gf_logLine("{} unique liveries", liveryIndexes.uniqueRegistrations.size());
  } catch (const std::exception& e) {
    gf_logError("exception: {}", e.what());
  }
}

void gf_readDontUseTitlesFile() {
  const std::optional<std::string> aigText = gf_streamDecryptToText(aigRegcodesEncPath);
  if (!aigText) return;
  LiveryRegcodesList entries;
  // The result is not needed: the reader logs its errors, and the titles it could read still
  // count.
  readAigRegcodesXml(*aigText, &entries);
  const size_t count = lf_appendDontUseTitles(entries);
  gf_logLine("{} don't use title{} read", count, gf_pluralSuffix(count));
}

void gf_readDontUseTitlesFolder() {
  LiveryRegcodesList entries;
  readRegcodeTxtFiles(myRegcodesFolder, &entries);
  // Lines with registrations are read as well but ignored here; they matter only to
  // gf_processRegcodeFiles.
  const size_t count = lf_appendDontUseTitles(entries);
  gf_logLine("{} don't use title{} read from files in {}", count, gf_pluralSuffix(count),
             gf_pathToUtf8(myRegcodesFolder));
}

void gf_clearOfflineRegcodeMessages() { offlineRegcodeMessages.clear(); }

}  // namespace tlx
