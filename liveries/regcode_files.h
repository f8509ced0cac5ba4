// Readers of the registration-code files: the user's text files in input/my_regcodes and
// the AIG registration list, each turned into LiveryRegcodes entries.
//
// Call order: the caller owns the entry list and hands it to one reader at a time; the
// readers only append (regcode_processing.h decides what the entries mean). The AIG list is
// given as the deciphered text of input/AIG-regcodes.enc, so its plain text never reaches the
// disk.
// Threads: the run's worker thread; they share nothing but the caller's list and the log.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

struct LiveryRegcodes {
  std::string title;              // the livery title as the file gives it
  std::vector<std::string> regs;  // ascending byte order, each once; empty: a don't-use title
  bool special = false;           // the title is reserved for its registrations
};

using LiveryRegcodesList = std::vector<LiveryRegcodes>;

// Registrations outside these lengths (in bytes) are refused in the text files.
inline constexpr size_t minRegcodeLength = 3;
inline constexpr size_t maxRegcodeLength = 12;

// Reads every regular file directly in the folder whose extension, upper-cased, is ".TXT"
// (in the listing's order), in whatever charset it was saved, and appends its entries.
// Logs "Processing regcodes file '{}'" per file and "{} {}" with the list's size at the end.
// False when an error line was written (a wrong line, a file that would not convert, or a
// failure to list the folder, which stops the reading and keeps what was appended).
bool readRegcodeTxtFiles(const std::filesystem::path& folder, LiveryRegcodesList* entries);

// Reads the deciphered AIG list ("livery" elements of "AIG-regcodes", with an accepted meta
// header) and appends its entries; logs "{} {} read from AIG-regcodes". False when the text
// does not parse ("Failed to load {}"), its meta header is refused (nothing appended) or a
// title repeats its neighbour's ("SAME AS PREVIOUS title '{}'", that element skipped).
bool readAigRegcodesXml(std::string_view xmlText, LiveryRegcodesList* entries);

}  // namespace tlx
