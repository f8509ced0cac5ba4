// A generator of realistic aircraft and airline databases (dbase.xml) for tests and
// benchmarks. Deterministic for a seed on every build. Any thread.
//
// Every section is written: real and made-up types in every category (each with a
// wingspan, most with one), airlines, cargo types and operators, similar groups,
// publishers, fixes, add-on and publisher airports, and the registrations asked for plus
// the short fleet keys listed in generatorShortKeys. With edgeRows, the rows the reader
// must cope with are added too: blanks around list items and an empty item, a type in two
// category sets, wingspans of an unknown type, repeated, missing, zero, negative and
// non-numeric; repeated and empty-name publishers; fixes to an unknown type, repeated and
// with an empty wrong type; a repeated registration (D-AIAB), a row without reg, and the
// keys D-ABCD and DA-BCD side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tlx {

struct DbaseGeneratorOptions {
  size_t registrations = 20000;  // full registrations, besides the short keys and edge rows
  size_t extraTypes = 300;       // made-up types besides the real ones
  size_t extraAirlines = 500;    // made-up airline codes besides the real ones
  uint32_t seed = 1;
  bool withRoot = true;  // sections under "root", else at the document's top level
  bool edgeRows = true;
};

inline constexpr std::array<std::string_view, 12> generatorShortKeys = {
    "D-AI", "D-AB", "G-EZ", "EI-F", "JA8", "9V-S", "VH-V", "HB-J", "C-F", "A6-E", "N8", "PH-B"};

std::string gf_generateDbaseXml(const DbaseGeneratorOptions& options = {});

}  // namespace tlx
