// Checking archive paths, reading link files, and the learned file of a stand file.
#include "airports/archive_path.h"

#include <algorithm>
#include <cctype>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/string_utils.h"
#include "core/text_file.h"

namespace tlx {
namespace {

// Checks path texts and turns them into a normalised archive path or a local path. gf_pathParts
// cuts a text into parts, and the rules are applied part by part, so a path is rebuilt from parts
// that were judged one at a time. readRedirectTxt passes the first line of a link file through
// gf_checkedArchivePath, which demands that each part holds both as written and decoded.
// localAirportPath has looser rules of its own, as it also takes local paths, and answers with an
// empty path when it can derive none.
bool lf_endsWithXml(std::string_view text) {
  return text.size() >= 4 && gf_equalsUppercased(".XML", text.substr(text.size() - 4));
}

// The search goes on behind each match, so inserted text is not searched again. The text to
// replace must not be empty: an empty one is found at start each time and the loop would not end.
std::string lf_replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return result.append(text.substr(start));
}

std::filesystem::path lf_joinParts(std::filesystem::path path, const std::vector<std::string>& parts,
                                   size_t first) {
  for (size_t i = first; i < parts.size(); ++i) path /= parts[i];
  return path;
}

// A publisher or folder text made into one folder name; empty when nothing usable is left.
std::string lf_folderName(std::string text) {
  // Separators become blanks before the trimming, so "A/B" gives the single folder "A B", and a
  // text of nothing but separators ends up empty.
  std::replace(text.begin(), text.end(), '/', ' ');
  std::replace(text.begin(), text.end(), '\\', ' ');
  text = trimSpaces(text);
  return gf_isPlainPathPart(text) ? text : std::string();
}

int lf_hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The part as the site reads it, its percent-escapes decoded; none for a "%" without two
// hex digits after it.
std::optional<std::string> lf_percentDecoded(std::string_view part) {
  std::string decoded;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '%') {
      decoded += part[i];
      continue;
    }
    // Both digits must lie inside the part, so a "%2" at its end is malformed. A bad first digit
    // also makes low -1, so the one test below covers both.
    const int high = i + 2 < part.size() ? lf_hexValue(part[i + 1]) : -1;
    const int low = high >= 0 ? lf_hexValue(part[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    // For "%2e" this is 2 * 16 + 14 = 46, the code of ".". The result is not decoded a second
    // time: "%252e" becomes "%2e".
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// A part that names one entry of a folder both as written and as the site decodes it:
// "%2e%2e" is "..", "%2f" a separator. A "%" left after decoding ("%252e") would be
// decoded again by whatever reads it next.
bool lf_isPlainArchivePart(std::string_view part) {
  if (!gf_isPlainPathPart(part)) return false;
  const std::optional<std::string> decoded = lf_percentDecoded(part);
  return decoded && decoded->find('%') == std::string::npos && gf_isPlainPathPart(*decoded);
}

}  // namespace

bool gf_isPlainPathPart(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  return std::none_of(part.begin(), part.end(), [](char c) {
    // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would pass for
    // control characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':' || c == '?' || c == '#';
  });
}

// The result has at least one part, since an empty text gives one empty part; callers rely on this
// when they use front() and back(). "a//b" gives "a", "" and "b".
std::vector<std::string> gf_pathParts(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("/\\", start);
    parts.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<std::string> gf_checkedArchivePath(std::string_view text) {
  const std::vector<std::string> parts = gf_pathParts(text);
  if (parts.size() < 2 || parts.front() != "archive" || !lf_endsWithXml(parts.back())) return std::nullopt;
  if (!std::all_of(parts.begin(), parts.end(),
                   [](const std::string& part) { return lf_isPlainArchivePart(part); })) {
    return std::nullopt;
  }
  std::string joined = parts.front();
  // Joining the parts anew turns "archive\stock\EHAM.xml" into "archive/stock/EHAM.xml". Escapes
  // stay as written, because the decoded form served the check alone.
  for (size_t i = 1; i < parts.size(); ++i) joined += "/" + parts[i];
  return joined;
}

bool readRedirectTxt(const std::filesystem::path& file, std::string* archivePath) {
  // Cleared first, so each return of false leaves an empty path and not the caller's old one.
  archivePath->clear();
  if (!std::filesystem::exists(file)) return false;
  const std::vector<std::string> lines = gf_readAllLines(file, 1);
  if (lines.empty()) return false;
  std::string_view first = lines.front();
  while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back()))) first.remove_suffix(1);
  const auto checked = gf_checkedArchivePath(first);
  if (!checked) return false;
  *archivePath = *checked;
  return true;
}

std::string trimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // A last non-blank exists because a first one was found. For "  a b " the two are at 2 and 4,
  // which gives a length of 3.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::filesystem::path localAirportPath(std::string_view path, std::string_view publisher) {
  if (path.empty()) return {};
  gf_logLine(lf_replaceAll(path, "/", "\\"));
  const std::vector<std::string> parts = gf_pathParts(path);
  const std::string& file = parts.back();
  if (!lf_endsWithXml(file) || !gf_isPlainPathPart(file)) return {};
  if (std::any_of(parts.begin(), parts.end(), [](const std::string& part) { return part == ".."; }))
    return {};

  // The pair is looked for at any depth, so folders in front of "archive" do not matter. Writing i
  // + 1 on the left avoids the wrap-around of size() - 1 at zero.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] != "archive" || parts[i + 1] != "thirdparty") continue;
    // The publisher's folder must lie between "thirdparty" and the file.
    if (i + 3 >= parts.size()) return {};
    // Just "%20" is turned back into a blank: "Some%20Publisher" becomes the folder "Some
    // Publisher", while other escapes stay in the name.
    const std::string name = lf_folderName(lf_replaceAll(parts[i + 2], "%20", " "));
    if (name.empty()) return {};
    return learnedThirdpartyFolder / name / file;
  }
  // Archive paths outside "thirdparty" end here: "archive/stock/EHAM.xml" has no learned file
  // derived from it.
  if (parts.size() < 2 || parts.front() != "airports") return {};
  if (parts[1] == "my_thirdparty2024" || parts[1] == "my_thirdparty") {
    // These folders hold files of many publishers side by side, so the publisher comes from the
    // caller; without a usable one there is no path.
    const std::string name = lf_folderName(std::string(publisher));
    if (name.empty()) return {};
    return learnedThirdpartyFolder / name / file;
  }
  // Index 1 drops the leading "airports": "airports/stock/EHAM.xml" becomes stock/EHAM.xml below
  // the learned folder.
  return lf_joinParts(learnedFolder, parts, 1);
}

}  // namespace tlx
