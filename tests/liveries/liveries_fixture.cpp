// Fixtures of the livery tests.
#include "tests/liveries/liveries_fixture.h"

#include <gtest/gtest.h>

#include "core/program_paths.h"
#include "liveries/liveries_reset.h"
#include "liveries/livery_indexes.h"
#include "refdata/aircraft_database.h"
#include "refdata/data_key.h"
#include "tests/support/temp_folder.h"
#include "tools/data_file_writer.h"

namespace tlx::test {

namespace {

// Supplies the livery tests with their data: a small aircraft database, liveries and indexes built
// in memory, and input files on disk. The database goes through the program's own enciphering and
// reader rather than being filled in directly. C172 is in no category list, which makes it a Light
// type, and some registrations lack an airline, a type or both on purpose of the rules that handle
// them. Liveries go from makeLivery to buildLiveryIndexes, which fills the shared state.
constexpr std::string_view testDbase = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
<aircrafts><aircraft types="A320,A321,B738,B744,B763,C172,C56X,EC35,F16"/></aircrafts>
<large><lar types="A320,A321,B738"/></large>
<heavy><hvy types="B744,B763"/></heavy>
<buzjet><bzj types="C56X"/></buzjet>
<rotorcraft><rot types="EC35"/></rotorcraft>
<high_performance><hpf types="F16"/></high_performance>
<cargo_types><cargo_type types="B763"/></cargo_types>
<ICAO_airlines><ICAO codes="DLH,BAW,FDX"/></ICAO_airlines>
<cargo_operators><ICAO codes="FDX"/></cargo_operators>
<simaddons20><simaddon20 arpts="EDDF"/></simaddons20>
<wingspans><wingspan type="A320" meters="35.8"/></wingspans>
<dbase>
<db reg="D-AIZA" airl="DLH" type="A320"/>
<db reg="D-AIZB" airl="DLH" type="A321"/>
<db reg="G-EUYA" airl="BAW" type="A320" opr="CFE"/>
<db reg="N123FX" airl="FDX" type="B763" cargo="true"/>
<db reg="D-EMPT"/>
<db reg="D-NOTY" airl="DLH"/>
<db reg="D-NOAL" type="A320"/>
<db reg="D-AI" airl="DLH" type="A320"/>
</dbase>
</root>
)";

}  // namespace

void loadLiveryTestDbase(const std::filesystem::path& folder) { loadLiveryTestDbase(folder, testDbase); }

void loadLiveryTestDbase(const std::filesystem::path& folder, std::string_view dbaseXml) {
  DataFileKey key;
  gf_loadDataFileKey(&key);
  const std::filesystem::path path = folder / "dbase.enc";
  writeFile(path, gf_encipherDataText(dbaseXml, key));
  // The key is wiped before the assertion, since a failing ASSERT returns at once and would skip
  // anything after it.
  gf_wipeDataFileKey(&key);
  // ASSERT_TRUE leaves this function only; the calling test runs on unless it checks for the
  // failure.
  ASSERT_TRUE(gf_readDbase(path));
}

LiveryData makeLivery(std::string airline, std::string model, std::string title, std::string atcId,
                      bool cargo, int32_t packageIndex) {
  // The callee's flag has the opposite sense, hence the negation: cargo true is passed as false.
  return gf_unclaimedLivery(packageIndex, std::move(airline), std::move(model), !cargo, std::move(title),
                            std::move(atcId));
}

void resetLiveryState() { gf_resetLiveriesKeptState(); }

void buildLiveryIndexes(std::list<LiveryData> liveries) {
  // Replaces the earlier list, so a test may build several times.
  scannedLiveries = std::move(liveries);
  // Sorted before the indexes are built from it; list sort is stable, so equal liveries keep the
  // order given.
  scannedLiveries.sort(liveryDataLess);
  buildAirlineIndex();
  splitIndexPaxCargo();
  buildGenericByTypeMaps();
}

std::string readLiveryFixture(std::string_view name) {
  return readFile(std::filesystem::path(ORVA_FIXTURES) / name);
}

void writeAigRegcodesEnc(std::string_view plainXml) {
  // Creates the folder when it is absent and does nothing when it exists.
  std::filesystem::create_directories(inputFolder);
  gf_writeDataFile(aigRegcodesEncPath, plainXml);
}

void writeLiveriesXml(std::string_view rootContent) {
  std::filesystem::create_directories(outputFolder);
  // The XML declaration must be the very first characters, so the raw string starts right after
  // its parenthesis. The caller passes only the elements that follow meta inside root.
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<root><meta><info name="copyright" value="c"/><info name="sim" value="1"/></meta>
)";
  text += rootContent;
  text += "\n</root>\n";
  writeFile(liveriesScannedPath, text);
}

}  // namespace tlx::test
