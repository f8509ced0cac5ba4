// Fixtures of the reference-data tests: enciphered data files and small databases.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tools/data_file_writer.h"

namespace tlx::test {

// The built-in data-file key, as the program uses it.
DataFileKey builtInKey();

// Writes the plain text, enciphered with the key (the built-in one by default).
void writeDataFile(const std::filesystem::path& path, std::string_view plain,
                   const DataFileWriteOptions& options = {});
void writeDataFile(const std::filesystem::path& path, std::string_view plain, const DataFileKey& key,
                   const DataFileWriteOptions& options = {});

// A small database as section name -> inner XML. The defaults fill every required section
// and give each category one type with a wingspan:
//   Large A320 (35.8 m), Heavy B744 (64.4 m), Buzjets C56X (16.98 m), Rotorcraft EC35
//   (10.2 m), HighPerf F16 (9.96 m), Light C172 (11 m); A306 is Large and Heavy, PC24
//   Buzjets and HighPerf (no spans). Airlines DLH, BAW; cargo UPS; add-on airport EDDF.
struct DbaseXml {
  std::map<std::string, std::string> sections;
  bool withRoot = true;

  DbaseXml();
  std::string text() const;
};

// Enciphers the database text into folder/dbase.enc and reads it with gf_readDbase.
bool readDbaseText(const std::filesystem::path& folder, std::string_view xml);

}  // namespace tlx::test
