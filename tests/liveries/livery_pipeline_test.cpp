// The start-up livery pipeline: its order and counts, the skipped later runs, a rebuild, and
// a file that cannot be read.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/settings_table.h"
#include "core/user_error.h"
#include "liveries/category_liveries.h"
#include "liveries/livery_count.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_pipeline.h"
#include "platform/gui/recording_window.h"
#include "tests/liveries/liveries_fixture.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The expected counts of the tests follow from these records: seven liveries of four airlines,
// passenger types A320, A321, B738 and EC35, and B763 as the only cargo type. Two different titles
// share D-AIZB, which gives the one in-line clash. B738 and EC35 are the two generic models.
constexpr std::string_view scannedXml = R"(<liveries>
<liv airl="BAW" type="A320" title="Airbus A320 British Airways" atcid="G-EUYA"/>
<liv airl="DLH" type="A320" title="Airbus A320 Lufthansa" atcid="D-AIZA"/>
<liv airl="DLH" type="A321" title="Airbus A321 Lufthansa" atcid="D-AIZB"/>
<liv airl="DLH" type="A321" title="Airbus A321 Lufthansa Koeln" atcid="D-AIZB"/>
<liv airl="FDX" type="B763" cargo="true" title="Boeing 767 FedEx" atcid="N123FX"/>
<liv airl="ZZZ" type="B738" title="Boeing 737 Generic"/>
<liv airl="ZZZ" type="EC35" title="EC135 Generic"/>
</liveries>)";

// The lines of `all` that begin with one of the prefixes, in their order.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& all,
                                           const std::vector<std::string>& prefixes) {
  std::vector<std::string> picked;
  for (const std::string& line : all)
    for (const std::string& prefix : prefixes)
      if (line.starts_with(prefix)) {
        picked.push_back(line);
        // A line is taken once even if several prefixes fit it.
        break;
      }
  return picked;
}

// Prepares what a program start would find: a window with the three category check boxes, the
// scanned liveries and the enciphered registration codes. The base class comes first because it
// supplies the database; the input files are then written below the log capture's fresh current
// folder.
class LiveryPipelineTest : public test::LiveriesDbaseTest {
 protected:
  void SetUp() override {
    LiveriesDbaseTest::SetUp();
    for (const BoolCheckBoxParameter* setting : {&LIGHT_AIRCRAFT, &HELICOPTERS, &HIGH_PERF_AIRCRAFT})
      window_.addControl(setting->controlId, ControlKind::CheckBox);
    gf_installMainWindow(&window_);
    // The setting is shared by the whole process, so its value is kept and put back in TearDown.
    // It is forced on because the tests expect the pipeline to switch the category off.
    lightWasOn_ = LIGHT_AIRCRAFT.current.load();
    LIGHT_AIRCRAFT.current = true;
    fs::create_directories(outputInfoFolder);
    fs::create_directories(myRegcodesFolder);
    test::writeLiveriesXml(scannedXml);
    test::writeAigRegcodesEnc(test::readLiveryFixture("AIG-regcodes.xml"));
  }
  void TearDown() override {
    LIGHT_AIRCRAFT.current = lightWasOn_;
    // The window is a member of the fixture and dies with it, so the program must let go of the
    // pointer before that.
    gf_installMainWindow(nullptr);
    LiveriesDbaseTest::TearDown();
  }

  RecordingWindow window_;
  bool lightWasOn_ = false;
};

// The log lines are compared in their order and thus show the order of the stages: reading,
// in-line codes, registration files, indexes, similar models, categories, generic models. "Large:
// 5" is made up of two A320, two A321 and the generic B738.
TEST_F(LiveryPipelineTest, BuildsEverythingInOrderAndLogsItsCounts) {
  gf_processScannedLiveries();

  const std::vector<std::string> steps = linesStartingWith(
      log_.lines(), {"7 liveries read", "1 in-line", "Offline regcode", "6 registration codes", "4 airlines",
                     "0 similar model", "Category ", "LIGHT_AIRCRAFT", "2 models have"});
  EXPECT_THAT(
      steps,
      ElementsAre("7 liveries read from output/LiveriesScanned.xml",
                  "1 in-line regcode clashes, see 'output/errors/InlineRegcodes.txt'",
                  "Offline regcode files processed, results can be found in "
                  "'output/info/OfflineRegcodes.txt'",
                  "6 registration codes", "4 airlines, 4 pax aircraft models and 1 cargo aircraft models",
                  "0 similar model definitions", "Category Light: No livery found",
                  "LIGHT_AIRCRAFT temporarily switched off because you do not have light aircraft "
                  "installed",
                  "Category Buzjets: No livery found", "Category Large: 5 pax liveries",
                  "Category Heavy: 0 pax liveries and 1 cargo liverie", "Category HighPerf: No livery found",
                  "Category Rotorcraft: 1 pax liverie", "2 models have a generic livery"));
  EXPECT_EQ(liveryCountShown.load(), 7);
  EXPECT_TRUE(liveryIndexes.indexesBuilt);
  // The indexes own their titles by now, so the scanned list is no longer needed and has been
  // emptied.
  EXPECT_THAT(scannedLiveries, IsEmpty());
  EXPECT_EQ(liveryIndexes.regcodeTitles.size(), 6U);
  // The scanned file gives D-AIZA to the Lufthansa livery, yet the map holds the British Airways
  // one: the code from the registration list wins over the in-line one.
  EXPECT_EQ(liveryIndexes.regcodeTitles.at("D-AIZA"), "Airbus A320 British Airways");
  EXPECT_THAT(liveryIndexes.rotorcraftTypes, ElementsAre("EC35"));
  // The count shown first, then the check boxes, then the finished build.
  EXPECT_THAT(
      window_.calls(),
      ElementsAre("invalidate 0,28,880,112 erase", fmt::format("enable {} false", LIGHT_AIRCRAFT.controlId),
                  fmt::format("enable {} false", HIGH_PERF_AIRCRAFT.controlId),
                  fmt::format("enable {} true", HELICOPTERS.controlId), "invalidate 0,28,880,112 erase"));
}

// Light has no livery in the scanned file: off for the process, its setting and
// parameters.xml left as they are, so that it comes back once light aircraft are installed.
TEST_F(LiveryPipelineTest, ACategoryWithoutLiveriesIsOffForTheProcessWithoutSavingItsSetting) {
  std::filesystem::create_directories(gf_parametersPath().parent_path());
  saveParameters(false);
  const std::string saved = test::readFile(gf_parametersPath());
  // Makes sure the saved text contains the setting; without it, the comparison at the end would
  // say nothing about it.
  ASSERT_NE(saved.find("LIGHT_AIRCRAFT"), std::string::npos);

  gf_processScannedLiveries();
  // The category is off while the user's setting below still reads true: the two are kept apart,
  // and code that asks whether a category is in use has to call gf_categoryEnabled.
  EXPECT_FALSE(gf_categoryEnabled(AircraftCategory::Light));
  EXPECT_TRUE(gf_categoryEnabled(AircraftCategory::Rotorcraft)) << "a helicopter livery is installed";
  EXPECT_TRUE(LIGHT_AIRCRAFT.current);
  EXPECT_EQ(test::readFile(gf_parametersPath()), saved);
}

// Once indexesBuilt is set, a further call logs one line, empties the list and leaves the indexes
// and the window alone.
TEST_F(LiveryPipelineTest, LaterRunsSkipTheWorkAndEmptyTheScannedList) {
  gf_processScannedLiveries();
  const auto titlesBefore = liveryIndexes.regcodeTitles;
  const size_t linesBefore = log_.lines().size();
  window_.clearCalls();
  // Gives the skipped run something to discard; the list was already empty after the first run.
  scannedLiveries.push_back(test::makeLivery("DLH", "A320", "Scanned again"));

  gf_processScannedLiveries();
  const std::vector<std::string> lines = log_.lines();
  EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end()),
              ElementsAre("Processing scanned liveries skipped; already done in previous start-up"));
  EXPECT_THAT(scannedLiveries, IsEmpty());
  EXPECT_EQ(liveryIndexes.regcodeTitles, titlesBefore);
  EXPECT_THAT(window_.calls(), IsEmpty());
}

// The request has to be served before the second run, as serving it resets indexesBuilt; otherwise
// the run would be skipped and the first file's liveries would stay.
TEST_F(LiveryPipelineTest, ARebuildAfterARescanUsesTheNewFileOnly) {
  gf_processScannedLiveries();
  test::writeLiveriesXml(
      R"(<liveries><liv airl="DLH" type="A321" title="Airbus A321 Lufthansa"/></liveries>)");
  gf_requestLiveryIndexRebuild();
  ASSERT_TRUE(gf_serveLiveryIndexRebuild());

  gf_processScannedLiveries();
  EXPECT_TRUE(liveryIndexes.indexesBuilt);
  EXPECT_EQ(liveryCountShown.load(), 1);
  EXPECT_EQ(liveryIndexes.airlineIndex.size(), 1U);
  // From the AIG list only, and every view is of the new index.
  ASSERT_EQ(liveryIndexes.regcodeTitles.size(), 2U);
  const std::string& title = liveryIndexes.airlineIndex.at("DLH").at("A321").front().title;
  // Addresses are compared because a view left over from the first index might show the right text
  // and still point to freed memory.
  for (const auto& [registration, view] : liveryIndexes.regcodeTitles) EXPECT_EQ(view.data(), title.data());
  // Two registrations lead to this title, but it is reserved only once.
  ASSERT_EQ(liveryIndexes.reservedTitles.size(), 1U);
  EXPECT_EQ(liveryIndexes.reservedTitles[0].data(), title.data());
  // The first run found a helicopter livery, so this line can only come from the second one.
  EXPECT_THAT(log_.lines(), Contains("Category Rotorcraft: No livery found"));
}

// Neither source gives a code: the record has no atcid and the enciphered file is gone. A missing
// code file is no error, and the build still finishes.
TEST_F(LiveryPipelineTest, WithoutAnyRegistrationCodeTheCountIsZero) {
  test::writeLiveriesXml(R"(<liveries><liv airl="DLH" type="A320" title="Only one"/></liveries>)");
  fs::remove(aigRegcodesEncPath);
  gf_processScannedLiveries();
  EXPECT_THAT(log_.lines(), Contains("0 registration codes"));
  EXPECT_THAT(liveryIndexes.regcodeTitles, IsEmpty());
  EXPECT_TRUE(liveryIndexes.indexesBuilt);
}

// The scanned file is read before anything else is done, so the exception leaves no later stage
// logged, no window call and no report file. indexesBuilt stays false, and the next call does not
// take the work as done.
TEST_F(LiveryPipelineTest, AnUnreadableScanFileStopsThePipelineUnbuilt) {
  fs::remove(liveriesScannedPath);
  EXPECT_THROW(gf_processScannedLiveries(), UserErrorException);
  EXPECT_FALSE(liveryIndexes.indexesBuilt);
  EXPECT_THAT(
      linesStartingWith(log_.lines(), {"Processing regcodes", "Offline", "0 registration", "Category"}),
      IsEmpty());
  EXPECT_THAT(window_.calls(), IsEmpty());
  EXPECT_FALSE(fs::exists(offlineRegcodesPath));
}

}  // namespace
}  // namespace tlx
