// Reading the user's registration-code text files and the deciphered AIG registration list.
#include "liveries/regcode_files.h"

#include <fmt/format.h>

#include <iterator>
#include <list>
#include <pugixml.hpp>

#include "core/charset.h"
#include "core/log.h"
#include "core/program_paths.h"
#include "core/string_utils.h"
#include "core/text_file.h"
#include "core/xml_meta.h"
#include "liveries/scan_results.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Two readers turn registration sources into LiveryRegcodes entries appended to the caller's list.
// The text reader lists the folder, keeps the text files, loads each into one reused line buffer
// and splits every non-empty line at ';' into title, registrations and special mark. The XML
// reader takes the same three values from the attributes of each livery element. Wrong lines and
// repeated titles are logged and make the result false without stopping the reading, so a false
// result can still come with usable entries.
constexpr size_t linesReserved = 1024;

std::string_view lf_liveryWord(size_t count) { return count == 1 ? "livery" : "liveries"; }

bool lf_validLength(const std::string& registration) {
  return registration.size() >= minRegcodeLength && registration.size() <= maxRegcodeLength;
}

std::vector<std::string> lf_registrations(std::string_view commaList) {
  // The helper returns a std::list while an entry holds a vector, so move iterators carry the
  // strings over without copying them.
  std::list<std::string> regs = gf_splitByCommaToList(commaList);
  return {std::make_move_iterator(regs.begin()), std::make_move_iterator(regs.end())};
}

bool lf_isTextFile(const fs::directory_entry& entry) {
  if (!entry.is_regular_file()) return false;
  std::string extension = entry.path().extension().string();
  for (char& c : extension) c = gf_toUpperChar(c);
  return extension == ".TXT";
}

// One line of a text file: appends its entry, or writes why it cannot. False for a line
// that makes the reading's result false.
bool lf_readRegcodeLine(const std::string& line, const std::string& fileText, LiveryRegcodesList* entries) {
  // "Some title;D-ABCD,D-ABCE;#" gives three pieces: the title, the comma list and the special
  // mark.
  std::vector<std::string> pieces = gf_splitAndTrim(line, ';');
  if (pieces.size() == 1) {
    if (!pieces[0].empty()) entries->push_back({std::move(pieces[0]), {}, false});
    return true;
  }
  if (pieces.size() > 3) {
    gf_logError("{}: wrong format '{}'", fileText, line);
    return false;
  }

  std::vector<std::string> regs = lf_registrations(pieces[1]);
  // A line that has a ';' but yields no registration is passed over without an error. It does not
  // become a don't-use title; only a line of a single piece does.
  if (regs.empty()) return true;
  if (regs.size() == 1) {
    if (!lf_validLength(regs[0])) {
      gf_logError("wrong regcode length '{}' in {}", regs[0], fileText);
      return false;
    }
    // A lone registration makes the entry special whatever the third piece says; the mark is
    // looked at only for longer lists.
    entries->push_back({std::move(pieces[0]), std::move(regs), true});
    return true;
  }

  bool ok = true;
  std::vector<std::string> kept;
  // Bad registrations are dropped one by one and the rest still count. With "AB,D-ABCD", AB has 2
  // bytes and is refused, D-ABCD has 6 and is kept, and the line's result is false.
  for (std::string& registration : regs) {
    if (lf_validLength(registration)) {
      kept.push_back(std::move(registration));
    } else {
      gf_logError("wrong regcode length '{}' in {}", registration, fileText);
      ok = false;
    }
  }
  if (kept.empty()) {
    gf_logError("{} ; regs empty?", fileText);
    // Every registration was refused to get here, so ok is already false.
    return ok;
  }
  const bool special = pieces.size() == 3 && pieces[2] == "#";
  entries->push_back({std::move(pieces[0]), std::move(kept), special});
  return ok;
}

// The file's lines in UTF-8, whatever charset it was saved in, so that its titles compare
// with the scanned ones. Nothing for a file that cannot be opened; false (with its reason on
// the status line and in the log) for text that does not convert.
bool lf_readFileLines(const fs::path& path, std::vector<std::string>* lines) {
  // The caller reuses one vector for all files. Without this, a file that cannot be opened would
  // have the previous file's lines read again under its own name.
  lines->clear();
  lines->reserve(linesReserved);
  const TextCharset charset = gf_detectTextCharset(path);
  if (charset == TextCharset::none_found) return true;
  return gf_readLinesByCharset(lines, path, charset);
}

}  // namespace

bool readRegcodeTxtFiles(const fs::path& folder, LiveryRegcodesList* entries) {
  bool ok = true;
  try {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!lf_isTextFile(entry)) continue;
      const std::string fileText = gf_narrowPathText(entry.path());
      gf_logLine("Processing regcodes file '{}'", fileText);
      if (!lf_readFileLines(entry.path(), &lines)) ok = false;
      for (const std::string& line : lines)
        if (!line.empty() && !lf_readRegcodeLine(line, fileText, entries)) ok = false;
    }
  } catch (const std::exception& e) {
    gf_logError("Error reading regcode files in {}, what: {}", gf_narrowPathText(folder), e.what());
    return false;
  }
  gf_logLine("{} {}", entries->size(), lf_liveryWord(entries->size()));
  return ok;
}

bool readAigRegcodesXml(std::string_view xmlText, LiveryRegcodesList* entries) {
  pugi::xml_document document;
  if (!document.load_buffer(xmlText.data(), xmlText.size())) {
    gf_logError("Failed to load {}", gf_pathToUtf8(aigRegcodesEncPath));
    return false;
  }
  if (!gf_readMetaHeader(document, false).ok) return false;

  bool ok = true;
  std::string lastTitle;
  // A null pugixml node has an empty child range, so a missing parent element would give no
  // entries rather than an error.
  for (const pugi::xml_node livery : gf_childUnderRoot(document, "AIG-regcodes").children("livery")) {
    std::string title = livery.attribute("title").as_string();
    if (title.empty()) continue;
    // Only neighbours are compared: the titles A, A, B, A give the entries A, B, A and the result
    // false.
    if (title == lastTitle) {
      gf_logError("SAME AS PREVIOUS title '{}'", title);
      ok = false;
      continue;
    }
    lastTitle = title;
    // The title is moved away here, which is why lastTitle took its copy first. Registration
    // lengths are not checked for this list, and a missing special attribute reads as false.
    entries->push_back({std::move(title), lf_registrations(livery.attribute("reg").as_string()),
                        livery.attribute("special").as_bool()});
  }
  gf_logLine("{} {} read from AIG-regcodes", entries->size(), lf_liveryWord(entries->size()));
  return ok;
}

}  // namespace tlx
