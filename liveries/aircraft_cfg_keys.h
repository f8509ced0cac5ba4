// The one-line readers of an aircraft.cfg: key = value lines, key tests, the [fltsim.x]
// section header, the check of a file's section numbers, the atc_id value, and the two
// matchers of the IVAO MTL packages (type folder of a path, airline of a title).
//
// Every reader scans its line once, left to right, without recursion: a line of any length
// or content (binary bytes, a megabyte without a line end) is safe on a worker's stack.
// Whitespace of a key, header or IVAO line is blank, tab, line feed, vertical tab, form feed
// and carriage return (an atc_id piece loses only blanks, tabs, line feeds and carriage
// returns); letters compare without regard to case, A to Z only.
// Threads: any scan worker at once. Only checkFltsimNumbers touches shared state: the log,
// noFltsimSectionFiles and invalidAircraftCfgLines through addNoFltsimSectionFile and
// addInvalidCfgFile (each for one append).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// The value of a line "key = value": the whole line is optional whitespace, the key in any
// letter case, optional whitespace, "=", and a value that is the rest of the line without
// its surrounding whitespace, at least one character long and free of line ends. Nothing
// for any other line (ui_title = X for the key title, // title = X, title =).
std::optional<std::string_view> gf_keyLineValue(std::string_view line, std::string_view key);

// The quote rule of a value: a value without a double quote stands as it is; otherwise only
// the text between its first two double quotes counts, empty when they enclose nothing or
// the second is missing.
std::string_view gf_unquotedValue(std::string_view value);

// The key readers write *value only when they return true: a non-empty unquoted value.
bool matchTitle(std::string_view line, std::string* value);
bool matchTexture(std::string_view line, std::string* value);
bool matchAtcId(std::string_view line, std::string* value);
bool matchAtcParkingTypes(std::string_view line, std::string* value);

// True for every icao_airline line: the value in upper case, or the generic "ZZZ" for an
// empty value and for exactly "ZZZZ" (a lower-case zzzz stays ZZZZ).
bool matchIcaoAirline(std::string_view line, std::string* value);

// The type of an icao_type_designator line, cut to 4 characters, in upper case; empty for
// any other line and an empty value.
std::string matchIcaoTypeDesignator(std::string_view line);

// The type of a base_container line that names a stock aircraft folder after its first
// three characters (the "..\" of a relative path), in upper case; empty otherwise.
std::string matchBaseContainer(std::string_view line);

// Exact-case tests for a second key in a section: "atc_id=" (no blank before "=") and
// "atc_parking_types" anywhere in the line.
bool hasAtcIdKey(std::string_view line);
bool hasAtcParkingTypesKey(std::string_view line);

// The number of a [fltsim.N] header line as written ("007" stays); "10000" for a line that
// holds "[fltsim." or "[FLTSIM." without being such a header; empty for every other line
// and for a comment line that begins with "//".
std::string matchFltsimHeader(std::string_view line);

// Whether the scan goes on with the file. False, logged "fltsim num {} incorrect", for a
// header number beyond 32 bits; false with one invalid-file entry when a number is below 0
// or above 10000. A file without headers goes on, listed in noFltsimSectionFiles.
bool checkFltsimNumbers(const std::vector<std::string>& lines, const std::filesystem::path& path);

// An atc_id value is valid when each of its comma pieces, trimmed, is 1 to 12 characters
// without "*". Then *result becomes the one registration, or empty for a list of several;
// an invalid value leaves *result alone.
bool isValidAtcIdList(std::string_view value, std::string* result);

// The type folder name (after "IVAO_") of a path ending in
// <any>/IVAO_MTL/SimObjects/Airplanes/IVAO_<type>/aircraft.cfg, or the same below ivao_x-csl,
// with "/" or "\" between the parts and the names in any letter case; <type> is letters,
// digits and "_" only. Nothing for any other path.
std::optional<std::string> gf_ivaoTypeFolder(std::string_view pathText);

// The airline code of an IVAO title: the title begins with the model, then "W" when
// packFlag is set, optional whitespace and three letters, digits or "_" (as written), and
// holds no line end after them. Nothing for any other title.
std::optional<std::string> gf_ivaoTitleAirline(std::string_view title, std::string_view model, bool packFlag);

}  // namespace tlx
