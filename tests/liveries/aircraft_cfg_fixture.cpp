// Fixtures of the aircraft.cfg parser tests.
#include "tests/liveries/aircraft_cfg_fixture.h"

#include <gtest/gtest.h>

#include "core/charset.h"
#include "core/text_file.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {

// Supplies the small livery database and a helper that sends bytes through a real file, so that
// parser tests get their lines after charset detection. AircraftCfgTest loads this text before
// each test. Expected results rest on its entries: the fix turns B73H into B738, and VL3 counts as
// unknown because no list here names it.
const std::string_view aircraftCfgTestDbase = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
<aircrafts><aircraft types="A320,A20N,B738,B744,B748,B77W,B78X,C172"/></aircrafts>
<large><lar types="A320,A20N,B738"/></large>
<heavy><hvy types="B744,B748,B77W,B78X"/></heavy>
<buzjet><bzj types="C56X"/></buzjet>
<rotorcraft><rot types="EC35"/></rotorcraft>
<high_performance><hpf types="F16"/></high_performance>
<cargo_types><cargo_type types="B744"/></cargo_types>
<ICAO_airlines><ICAO codes="DLH,BAW,KLM,ZZZ"/></ICAO_airlines>
<cargo_operators><ICAO codes="BAW"/></cargo_operators>
<simaddons20><simaddon20 arpts="EDDF"/></simaddons20>
<wingspans><wingspan type="A320" meters="35.8"/></wingspans>
<fixes><fx wro="B73H" cor="B738"/></fixes>
<dbase>
<db reg="D-AIZA" airl="DLH" type="A320"/>
<db reg="PH-BXA" airl="KLM" type="B738"/>
<db reg="D-NOAL" type="A320"/>
<db reg="D-E" airl="DLH" type="C172"/>
</dbase>
</root>
)";

std::vector<std::string> readCfgLines(const std::filesystem::path& path, std::string_view bytes) {
  writeFile(path, bytes);
  std::vector<std::string> lines;
  // A failed read marks the test as failed but does not stop it; the caller goes on with whatever
  // lines were filled in.
  EXPECT_TRUE(gf_readLinesByCharset(&lines, path, gf_detectTextCharset(path)));
  return lines;
}

}  // namespace tlx::test
