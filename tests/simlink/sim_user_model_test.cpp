// The user's aircraft title and model through the dispatch of the emulated simulator: the
// title shown, and the model table with the half wing span and category it leads to.
#include "simlink/sim_user_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/status_line.h"
#include "core/user_error.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "refdata/data_key.h"
#include "simlink/sim_user.h"
#include "tests/simlink/sim_link_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/data_file_writer.h"

namespace tlx {
namespace {

// Wing spans in metres chosen so that every half span shows with one exact decimal; A388 is
// the largest. C172 is the only Light type with a span, so unknown types get its half span.
constexpr std::string_view modelDbase = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
<aircrafts><aircraft types="A319,A320,A321,B736,B737,B738,B739,B38M,CRJ7,E190,A332,A359,A388,772,C172,C56X,EC35,F16"/></aircrafts>
<large><lar types="A319,A320,A321,B736,B737,B738,B739,B38M,CRJ7,E190"/></large>
<heavy><hvy types="A332,A359,A388,772"/></heavy>
<buzjet><bzj types="C56X"/></buzjet>
<rotorcraft><rot types="EC35"/></rotorcraft>
<high_performance><hpf types="F16"/></high_performance>
<cargo_types><cargo_type types="A332"/></cargo_types>
<ICAO_airlines><ICAO codes="DLH"/></ICAO_airlines>
<cargo_operators><ICAO codes="FDX"/></cargo_operators>
<simaddons20><simaddon20 arpts="EDDF"/></simaddons20>
<wingspans>
<wingspan type="A319" meters="34.0"/><wingspan type="A320" meters="35.8"/><wingspan type="A321" meters="36.4"/>
<wingspan type="B736" meters="34.2"/><wingspan type="B737" meters="34.4"/><wingspan type="B738" meters="35.6"/>
<wingspan type="B739" meters="35.0"/><wingspan type="B38M" meters="36.0"/><wingspan type="CRJ7" meters="23.2"/>
<wingspan type="E190" meters="28.8"/><wingspan type="A332" meters="60.4"/><wingspan type="A359" meters="64.8"/>
<wingspan type="A388" meters="79.8"/><wingspan type="772" meters="61.0"/><wingspan type="C172" meters="11.0"/>
<wingspan type="C56X" meters="17.0"/><wingspan type="EC35" meters="10.2"/><wingspan type="F16" meters="10.0"/>
</wingspans>
</root>
)";

// The loop in the model table test compares the status line with this text in full, so a change of
// wording in the status has to be repeated here.
constexpr const char* unknownSpanStatus =
    "User aircraft wing span unknown, max is taken instead, please report in my Forum!";

// The aircraft table is read once for the whole suite, while the link is opened afresh for each
// test. Most tests then play the simulator's part themselves: receive() injects the two replies,
// and one dispatch() lets the link work them out.
class SimUserModel : public test::DispatchedLinkTest {
 protected:
  // GoogleTest calls this once before the first test of the suite. The table has to pass through
  // the same enciphered form that gf_readDbase reads, so the plain XML is enciphered with the data
  // file key and written to a folder that is needed only until the read is done.
  static void SetUpTestSuite() {
    test::TempFolder folder;
    DataFileKey key;
    gf_loadDataFileKey(&key);
    test::writeFile(folder / "dbase.enc", gf_encipherDataText(modelDbase, key));
    // The key has done its work once the file is written; gf_readDbase is given only the path.
    gf_wipeDataFileKey(&key);
    EXPECT_TRUE(gf_readDbase(folder / "dbase.enc"));
  }

  void SetUp() override {
    DispatchedLinkTest::SetUp();
    connectAndOpen();
  }

  // The replies to the title and model requests, as the simulator sends them.
  static SimReceived reply(RequestId request, std::string_view text) {
    SimReceived message;
    message.kind = SimReceivedKind::objectData;
    message.requestId = request;
    message.objectId = 1;
    // The model reply is a fixed block of 32 bytes, while the title reply is as long as its text
    // plus a terminating zero. resize() fills with zeros and the copy below leaves the last byte
    // alone, so the text always ends in a zero; a model of more than 31 characters would be cut.
    message.data.resize(request == REQ_USER_MODEL ? 32 : text.size() + 1);
    std::memcpy(message.data.data(), text.data(), std::min(text.size(), message.data.size() - 1));
    return message;
  }
  // The title goes in ahead of the model because the model may need it: "737" becomes B738 or B736
  // by the title, and "AS_A320_CFM_LH1" gets its type from the title alone.
  void receive(std::string_view title, std::string_view model) {
    inject(reply(REQ_USER_TITLE, title));
    inject(reply(REQ_USER_MODEL, model));
    dispatch();
  }
  // An empty log gives an empty string, so a test fails on the comparison instead of calling
  // back() on an empty vector.
  std::string lastLine() const {
    const auto lines = log.lines();
    return lines.empty() ? std::string() : lines.back();
  }
  // Expected half spans come from the loaded table. The log lines spell the same values out as
  // literals, so each row that shows a span also checks the halving: A359 has 64.8 m, hence 32.4.
  static double halfSpanOf(std::string_view type) { return gf_halfWingspanOf(type); }
};

TEST_F(SimUserModel, ModelTableGivesTheTypeItsHalfSpanAndCategory) {
  // Types whose span cannot be found are given the largest half span, 79.8 / 2 = 39.9 m of the
  // A388. This check makes sure that the fallback expected in the rows below is really that value.
  const double largest = gf_dbase().maxHalfWingspan;
  ASSERT_DOUBLE_EQ(largest, halfSpanOf("A388"));
  struct Case {
    const char* why;
    std::string title;
    std::string model;
    std::string line;  // the model's log line, without its indent
    double halfSpan;
    AircraftCategory category;
    // False means that no span was found: the largest is taken, the log line leaves the span out,
    // and the status line says so. The user data still count as known.
    bool spanKnown;
  };
  const std::string is = "SimConnect: User aircraft model: ";
  // The fallbacks differ. "737" with a title that names no variant stays as it is and gets the
  // C172's 11.0 / 2 = 5.5 m, which counts as a known span. "ZZZZ.0.text" keeps its whole text and
  // gets the largest span. "camerapod" and "Crew Vessel" get the E190's half span but the category
  // Light, and their line shows neither.
  const Case cases[] = {
      {"renamed", "Airbus A350", "A350-900", is + "A359, half wing span: 32.4 meter, category: Heavy",
       halfSpanOf("A359"), AircraftCategory::Heavy, true},
      {"renamed", "Boeing 737 MAX", "N738B", is + "B38M, half wing span: 18.0 meter, category: Large",
       halfSpanOf("B38M"), AircraftCategory::Large, true},
      {"renamed", "Boeing 777", "777", is + "772, half wing span: 30.5 meter, category: Heavy",
       halfSpanOf("772"), AircraftCategory::Heavy, true},
      {"renamed", "Airbus A330", "A330-200 (RR)", is + "A332, half wing span: 30.2 meter, category: Heavy",
       halfSpanOf("A332"), AircraftCategory::Heavy, true},
      {"4 characters before .0.text", "Airbus", "ATCCOM.AC_MODEL A320.0.text",
       is + "A320, half wing span: 17.9 meter, category: Large", halfSpanOf("A320"), AircraftCategory::Large,
       true},
      {"3 characters before .0.text", "Boeing", "TT_772.0.text",
       is + "772, half wing span: 30.5 meter, category: Heavy", halfSpanOf("772"), AircraftCategory::Heavy,
       true},
      {"no known type before .0.text", "Mystery", "ZZZZ.0.text", is + "ZZZZ.0.text, category: Light", largest,
       AircraftCategory::Light, false},
      {"one character before .0.text", "Mystery", "X.0.text", is + "X.0.text, category: Light", largest,
       AircraftCategory::Light, false},
      {"nothing before .0.text", "Mystery", "A.0.text", is + "A.0.text, category: Light", largest,
       AircraftCategory::Light, false},
      {"$$: prefix", "Boeing", "$$:B738", is + "B738, half wing span: 17.8 meter, category: Large",
       halfSpanOf("B738"), AircraftCategory::Large, true},
      {"737 of a -800 title", "PMDG 737-800 Lufthansa", "737",
       is + "B738, half wing span: 17.8 meter, category: Large", halfSpanOf("B738"), AircraftCategory::Large,
       true},
      {"737 of a -700 title", "PMDG 737-700 BBJ", "737",
       is + "B737, half wing span: 17.2 meter, category: Large", halfSpanOf("B737"), AircraftCategory::Large,
       true},
      {"737 of a -600 title", "PMDG 737-600 SAS", "737",
       is + "B736, half wing span: 17.1 meter, category: Large", halfSpanOf("B736"), AircraftCategory::Large,
       true},
      {"737 of a -900 title", "PMDG 737-900 KLM", "737",
       is + "B739, half wing span: 17.5 meter, category: Large", halfSpanOf("B739"), AircraftCategory::Large,
       true},
      {"737 of another title: a short unknown type", "Boeing 737 classic", "737",
       is + "737, half wing span: 5.5 meter, category: Light", halfSpanOf("C172"), AircraftCategory::Light,
       true},
      {"camera pod", "Camera", "camerapod", is + "camerapod", halfSpanOf("E190"), AircraftCategory::Light,
       true},
      {"crew vessel", "Boat", "Crew Vessel", is + "Crew Vessel", halfSpanOf("E190"), AircraftCategory::Light,
       true},
      {"long model, type from the title", "Aerosoft A320 Lufthansa", "AS_A320_CFM_LH1",
       "SimConnect: User aircraft model deduced from title: A320, half wing span: 17.9 meter, category: "
       "Large",
       halfSpanOf("A320"), AircraftCategory::Large, true},
      {"long model, no help from the title", "Something else entirely", "UNKNOWN_MODEL_X",
       is + "UNKNOWN_MODEL_X, category: Light", largest, AircraftCategory::Light, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.model);
    // The rows share one link, so what an earlier row left behind is cleared first. Otherwise the
    // status of an unknown span would still stand in the next row, and userDataKnown would be true
    // without the row having set it.
    gf_resetStatusLine();
    userDataKnown.store(false);
    receive(c.title, c.model);
    // The model's line has to be the last one logged, so whatever the title or a missing span logs
    // must come before it.
    EXPECT_EQ(lastLine(), "          " + c.line);
    EXPECT_DOUBLE_EQ(userHalfSpan.load(), c.halfSpan);
    EXPECT_EQ(userCategory.load(), c.category);
    EXPECT_TRUE(userDataKnown);
    EXPECT_EQ(userModelKnown.load(), c.spanKnown);
    EXPECT_EQ(gf_statusText(), c.spanKnown ? "" : unknownSpanStatus);
    EXPECT_EQ(gf_errorText(), "");
  }
}

// An empty model also overrides the title: "Encrypted Plane" was received, yet the placeholder is
// shown. The span is that of the CRJ7, 23.2 / 2 = 11.6 m, and the data count as known, so the run
// can go on with it.
TEST_F(SimUserModel, EmptyModelTakesTheSpanOfACRJ7) {
  receive("Encrypted Plane", "");
  EXPECT_EQ(gf_userAircraftTitle(), "Unknown (encrypted?) aircraft");
  EXPECT_EQ(gf_statusText(),
            "171: No model info from your user aircraft received in SimConnect, CRJ7 is taken instead");
  EXPECT_EQ(
      logged("171: No model info from your user aircraft received in SimConnect, CRJ7 is taken instead"), 1);
  EXPECT_DOUBLE_EQ(userHalfSpan.load(), halfSpanOf("CRJ7"));
  EXPECT_TRUE(userDataKnown);
}

// The cut comes before the comparison with the title already held. The second title differs only
// beyond character 48, so it is cut to the same text and not logged again.
TEST_F(SimUserModel, TitleIsCutToFortyEightCharactersAndShownWhenItChanges) {
  const std::string long60 = "Airbus A320neo Lufthansa D-AINA with a longer tail text xx";
  receive(long60, "A320");
  EXPECT_EQ(gf_userAircraftTitle(), long60.substr(0, 48));
  EXPECT_EQ(logged("          SimConnect: User aircraft title: " + long60.substr(0, 48)), 1);
  receive(long60 + " and more", "A320");
  EXPECT_EQ(logged("          SimConnect: User aircraft title: " + long60.substr(0, 48)), 1)
      << "the same cut title";

  // This is 49 characters in 51 bytes, as each accented letter takes two. The right cut keeps 48
  // characters in 49 bytes; a cut at 48 bytes would split the first accented letter and leave
  // invalid UTF-8.
  const std::string accents = std::string(47, 'e') + "\xC3\xA9\xC3\xA9";
  receive(accents, "A320");
  EXPECT_EQ(gf_userAircraftTitle(), std::string(47, 'e') + "\xC3\xA9") << "48 characters, not bytes";

  // Only a title is injected here, with no model after it. An empty title is logged but does not
  // replace the one already held.
  inject(reply(REQ_USER_TITLE, ""));
  dispatch();
  EXPECT_EQ(logged("! Title of your aircraft is empty?"), 1);
  EXPECT_EQ(gf_userAircraftTitle(), std::string(47, 'e') + "\xC3\xA9");
}

// Unlike the tests above, nothing is injected: the requests go to the emulator and its own replies
// come back through the dispatch.
TEST_F(SimUserModel, TitleAndModelAskedFromTheSimulatorGiveTheVariantOfTheTitle) {
  EmuScenario scenario = test::gf_linkScenario();
  scenario.userTitle = "PMDG 737-900 Lufthansa";
  scenario.userModel = "737";
  // SetUp has already opened a link with the default scenario, so the changed one takes effect
  // only by connecting again, before the request is made.
  connectAndOpen(scenario);
  gf_requestUserTitleAndModel();
  dispatch();
  EXPECT_EQ(gf_userAircraftTitle(), "PMDG 737-900 Lufthansa");
  // The model is logged as received and then, as the last line, as the type worked out: "737" with
  // a -900 title gives B739, and 35.0 / 2 = 17.5 m.
  EXPECT_EQ(logged("          model raw: 737"), 1);
  EXPECT_EQ(lastLine(),
            "          SimConnect: User aircraft model: B739, half wing span: 17.5 meter, category: Large");
  EXPECT_DOUBLE_EQ(userHalfSpan.load(), halfSpanOf("B739"));
}

}  // namespace
}  // namespace tlx
