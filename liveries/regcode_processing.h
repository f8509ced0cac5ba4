// Registration codes into the livery indexes: the in-line codes of the scanned liveries, then
// the AIG list, then the user's files, a later source overriding an earlier one; the reports
// OfflineRegcodes.txt and InlineRegcodes.txt; and the don't-use titles of a scan.
//
// Call order: the start-up pipeline, once airlineIndex is built, calls gf_checkInlineRegcodes
// and then gf_processRegcodeFiles. Before its workers start, a scan calls
// gf_readDontUseTitlesFile and, when input/my_regcodes has an entry, gf_readDontUseTitlesFolder.
// The AIG list is deciphered into memory here; no plain copy is written.
// Threads: the run's worker thread only, while no matcher or scan worker runs.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "liveries/livery_indexes.h"
#include "liveries/regcode_files.h"

namespace tlx {

// The lines of output/info/OfflineRegcodes.txt; emptied at the start of gf_processRegcodeFiles.
extern std::vector<std::string> offlineRegcodeMessages;

// Tests only: empties offlineRegcodeMessages.
void gf_clearOfflineRegcodeMessages();

// Every title text of airlineIndex, held as a view of that text. Where one text is held
// twice, the first in the index's walk order (airline, type, list order) is kept.
// Valid only while airlineIndex is not changed.
using IndexedTitleLookup = std::unordered_set<std::string_view>;

IndexedTitleLookup gf_buildIndexedTitleLookup();

// The view of airlineIndex's text equal to the title, or the empty view.
TitleView findIndexedLiveryTitle(const IndexedTitleLookup& lookup, std::string_view title);

// The atcId of every scanned livery whose title is indexed enters regcodeTitles; the first
// livery in list order keeps a registration. Clashes go to output/errors/InlineRegcodes.txt
// with the log line "{} in-line regcode clashes, see '{}'"; without any the file is not
// touched. File-system errors are raised.
void gf_checkInlineRegcodes();

// Enters the entries whose title is indexed into regcodeTitles (the last entry naming a
// registration wins), uniqueRegistrations and reservedTitles; appends a line per replaced
// registration and one summary line to offlineRegcodeMessages.
void mergeRegcodeEntries(LiveryRegcodesList entries, const IndexedTitleLookup& lookup);

// Deciphers input/AIG-regcodes.enc and merges its entries, then those of input/my_regcodes,
// and writes output/info/OfflineRegcodes.txt. When the deciphering fails nothing is read and
// the report of an earlier run stays. Catches and logs ("exception: {}") every exception;
// what was entered before it stays.
void gf_processRegcodeFiles();

// Append the titles without registrations of the AIG list (deciphered here; nothing when it
// cannot be), respectively of the text files of input/my_regcodes, to dontUseTitles.
void gf_readDontUseTitlesFile();
void gf_readDontUseTitlesFolder();

}  // namespace tlx
