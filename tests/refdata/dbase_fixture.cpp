// Fixtures of the reference-data tests.
#include "tests/refdata/dbase_fixture.h"

#include "refdata/aircraft_database.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {

// Filled by gf_loadDataFileKey, so files enciphered with it can be opened by the reading functions
// without a key file.
DataFileKey builtInKey() {
  DataFileKey key;
  gf_loadDataFileKey(&key);
  return key;
}

void writeDataFile(const std::filesystem::path& path, std::string_view plain,
                   const DataFileWriteOptions& options) {
  writeDataFile(path, plain, builtInKey(), options);
}

// Replaces an existing file at the path, which lets a test write one version after another under
// the same name.
void writeDataFile(const std::filesystem::path& path, std::string_view plain, const DataFileKey& key,
                   const DataFileWriteOptions& options) {
  writeFile(path, gf_encipherDataText(plain, key, options));
}

DbaseXml::DbaseXml()
    : sections{
          {"aircrafts", R"(<aircraft types="A320,B744,C56X"/><aircraft types="EC35,F16,C172,A306,PC24"/>)"},
          {"high_performance", R"(<hpf types="F16,PC24"/>)"},
          {"heavy", R"(<hvy types="B744,A306"/>)"},
          {"large", R"(<lar types="A320,A306"/>)"},
          {"buzjet", R"(<bzj types="C56X,PC24"/>)"},
          {"rotorcraft", R"(<rot types="EC35"/>)"},
          {"cargo_types", R"(<cargo_type types="B744"/>)"},
          {"ICAO_airlines", R"(<ICAO codes="DLH,BAW"/>)"},
          {"cargo_operators", R"(<ICAO codes="UPS"/>)"},
          {"simaddons20", R"(<simaddon20 arpts="EDDF"/>)"},
          {"wingspans", R"(<wingspan type="A320" meters="35.8"/><wingspan type="B744" meters="64.4"/>)"
                        R"(<wingspan type="C56X" meters="16.98"/><wingspan type="EC35" meters="10.2"/>)"
                        R"(<wingspan type="F16" meters="9.96"/><wingspan type="C172" meters="11"/>)"},
      } {}

std::string DbaseXml::text() const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (withRoot) xml += "<root>";
  // Names and inner XML go in as they are, so a test can insert broken or unusual content. With
  // withRoot off the sections stand side by side at the top level, without a common parent.
  for (const auto& [name, inner] : sections) xml += "<" + name + ">" + inner + "</" + name + ">\n";
  if (withRoot) xml += "</root>";
  return xml;
}

bool readDbaseText(const std::filesystem::path& folder, std::string_view xml) {
  // Overwrites the dbase.enc of an earlier call in the folder. Exceptions from gf_readDbase pass
  // through to the test, which the failure tests rely on.
  writeDataFile(folder / "dbase.enc", xml);
  return gf_readDbase(folder / "dbase.enc");
}

}  // namespace tlx::test
