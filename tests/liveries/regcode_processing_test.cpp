// Registration codes into the livery indexes: title lookup, in-line codes, merging, the
// registration-code files with their report, and the don't-use titles.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "core/program_paths.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/regcode_processing.h"
#include "liveries/scan_results.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Follows registration codes from their sources into liveryIndexes.regcodeTitles.
// gf_checkInlineRegcodes enters the codes of the scanned liveries, where the first one wins;
// mergeRegcodeEntries then puts file entries over them, where the later one wins, so the order of
// calls decides who ends up with a code. Titles are resolved through a lookup built from
// airlineIndex, and the stored views must point into the texts held there. gf_processRegcodeFiles
// runs this for the AIG list and then the user's files and writes a report, while the don't-use
// readers take the entries without registrations from the same files.
const std::string lhA320 = "Airbus A320 Lufthansa";
const std::string lhDus = "Airbus A320 Lufthansa D\xC3\xBCsseldorf";
const std::string baA320 = "Airbus A320 British Airways";
const std::string lhA321 = "Airbus A321 Lufthansa";
const std::string lhCgn = "Airbus A321 Lufthansa K\xC3\xB6ln";
const std::string fedex = "Boeing 767 FedEx";
const std::string generic = "Boeing 737 Generic";

// The registration -> title pairs of regcodeTitles as "REG=title", sorted.
std::vector<std::string> regcodePairs() {
  std::vector<std::string> pairs;
  for (const auto& [registration, title] : liveryIndexes.regcodeTitles)
    pairs.push_back(registration + "=" + std::string(title));
  // Sorting makes the comparison independent of the container's own order.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// True when the view points into a title text that airlineIndex holds.
bool viewsIndexedText(TitleView view) {
  // Compares address and length, not characters: a view of an equal text held elsewhere, such as
  // in a file entry that is soon destroyed, must not pass.
  for (const auto& [airline, types] : liveryIndexes.airlineIndex)
    for (const auto& [type, titles] : types)
      for (const IndexedTitle& entry : titles)
        if (view.data() == entry.title.data() && view.size() == entry.title.size()) return true;
  return false;
}

// Seven liveries, of which two share D-AIZB to cause one clash, and two (lhDus and generic) have
// no registration. That leaves four distinct codes for the in-line check to enter.
class RegcodeProcessingTest : public test::CleanLiveriesTest {
 protected:
  void SetUp() override {
    CleanLiveriesTest::SetUp();
    fs::create_directories(outputInfoFolder);
    fs::create_directories(myRegcodesFolder);
    test::buildLiveryIndexes({
        test::makeLivery("BAW", "A320", baA320, "G-EUYA"),
        test::makeLivery("DLH", "A320", lhA320, "D-AIZA"),
        test::makeLivery("DLH", "A320", lhDus),
        test::makeLivery("DLH", "A321", lhA321, "D-AIZB"),
        test::makeLivery("DLH", "A321", lhCgn, "D-AIZB"),
        test::makeLivery("FDX", "B763", fedex, "N123FX", true),
        test::makeLivery("ZZZ", "B738", generic),
    });
  }

  // A final line end adds no empty line, so the results compare directly with the list of written
  // lines.
  static std::vector<std::string> fileLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(test::readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::LogCapture log_;
};

TEST_F(RegcodeProcessingTest, TitleLookupGivesTheFirstTitleOfTheIndexWalk) {
  // Equal texts under several airlines and types: the lookup must agree with a plain walk.
  std::list<LiveryData> liveries;
  // 120 liveries share 13 titles. Since 13 is odd, the repeats of a title switch type: "Title 5"
  // comes from i = 5 (A320), 18 (B738) and 31 (A320), under three airlines each time.
  for (int i = 0; i < 40; ++i)
    for (const char* airline : {"AAA", "BBB", "CCC"})
      liveries.push_back(test::makeLivery(airline, i % 2 ? "A320" : "B738", fmt::format("Title {}", i % 13)));
  test::buildLiveryIndexes(liveries);
  // The reference behaviour: the first match in index order, as a view into the index itself.
  const auto walkFirst = [](std::string_view title) -> TitleView {
    for (const auto& [airline, types] : liveryIndexes.airlineIndex)
      for (const auto& [type, titles] : types)
        for (const IndexedTitle& entry : titles)
          if (entry.title == title) return entry.title;
    return {};
  };
  const IndexedTitleLookup lookup = gf_buildIndexedTitleLookup();
  for (int i = 0; i < 13; ++i) {
    const std::string title = fmt::format("Title {}", i);
    SCOPED_TRACE(title);
    const TitleView found = findIndexedLiveryTitle(lookup, title);
    EXPECT_EQ(found, title);
    // All copies have equal text, so the address alone tells whether the right one was picked.
    EXPECT_EQ(found.data(), walkFirst(title).data());
  }
  // The numbers end at 12, and case matters; a title that is not found gives an empty view.
  EXPECT_TRUE(findIndexedLiveryTitle(lookup, "Title 13").empty());
  EXPECT_TRUE(findIndexedLiveryTitle(lookup, "title 1").empty());
  EXPECT_TRUE(findIndexedLiveryTitle(lookup, "").empty());
}

TEST_F(RegcodeProcessingTest, InlineCodesKeepTheFirstLiveryAndReportClashes) {
  // Added after the indexes were built, so the scan list has a livery whose title the lookup
  // cannot find.
  scannedLiveries.push_back(test::makeLivery("DLH", "A320", "", "D-ANON"));  // a title the index lacks
  gf_checkInlineRegcodes();
  // D-AIZB stays with lhA321, which comes before lhCgn in the scan list, and D-ANON is not
  // entered.
  EXPECT_THAT(regcodePairs(),
              ElementsAre("D-AIZA=" + lhA320, "D-AIZB=" + lhA321, "G-EUYA=" + baA320, "N123FX=" + fedex));
  for (const auto& entry : liveryIndexes.regcodeTitles) EXPECT_TRUE(viewsIndexedText(entry.second));
  EXPECT_THAT(fileLines(inlineRegcodesPath),
              ElementsAre("D-AIZB '" + lhCgn + "' => already in use by '" + lhA321 + "'",
                          "==> [DLH A320] D-ANON '' not available, system error, should not happen?"));
  // The number covers both report lines, the true clash and the title that was not found.
  EXPECT_THAT(log_.lines(), ElementsAre("2 in-line regcode clashes, see 'output/errors/InlineRegcodes.txt'"));
}

TEST_F(RegcodeProcessingTest, AClashReportThatCannotBeWrittenIsNotPointedTo) {
  fs::create_directories(inlineRegcodesPath);  // a folder in the report's place
  // The line that refers to the report appears only after a successful write; the codes are
  // entered either way.
  gf_checkInlineRegcodes();
  EXPECT_THAT(log_.lines(), ElementsAre("==> Failed to write file output/errors/InlineRegcodes.txt"));
  EXPECT_EQ(liveryIndexes.regcodeTitles.size(), 4U);
}

TEST_F(RegcodeProcessingTest, InlineCodesWithoutClashesLeaveAnEarlierReport) {
  // Removes the second holder of D-AIZB and with it the only clash.
  scannedLiveries.remove_if([](const LiveryData& livery) { return livery.title == lhCgn; });
  fs::remove_all(outputErrorsFolder);
  gf_checkInlineRegcodes();
  // Without clashes not even the folder is created.
  EXPECT_FALSE(fs::exists(outputErrorsFolder));
  fs::create_directories(outputErrorsFolder);
  test::writeFile(inlineRegcodesPath, "earlier\n");
  // The codes were entered by the first run already; meeting them again with the same titles is no
  // clash.
  gf_checkInlineRegcodes();
  EXPECT_EQ(test::readFile(inlineRegcodesPath), "earlier\n");
  EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(RegcodeProcessingTest, MergeCountsAddedReplacedAndSpecialEntries) {
  // Fills in the four codes that the merges below replace or confirm.
  gf_checkInlineRegcodes();
  const IndexedTitleLookup lookup = gf_buildIndexedTitleLookup();
  mergeRegcodeEntries({}, lookup);
  // D-AIZA moves from lhA320 to lhDus: one replaced, none added.
  mergeRegcodeEntries({{lhDus, {"D-AIZA"}, true}}, lookup);
  // D-AIZB already belongs to lhA321, so it counts as neither added nor replaced, and D-AIZX is
  // the one new code. The title that is not installed is passed over without a message.
  mergeRegcodeEntries({{lhA321, {"D-AIZB", "D-AIZX"}, false}, {"Not installed", {"D-AIZY"}, true}}, lookup);
  // Entries take effect in order: G-EUYB is added for baA320 and at once replaced by lhA320. With
  // D-AIZA that makes two replaced. The special count goes by entries, so the three codes of
  // baA320 count once.
  mergeRegcodeEntries({{baA320, {"D-AIZA", "G-EUYA", "G-EUYB"}, true}, {lhA320, {"G-EUYB"}, true}}, lookup);
  // Parts with a zero count are left out, except for the number of added codes.
  EXPECT_THAT(offlineRegcodeMessages,
              ElementsAre("0 new regcodes added",
                          "   regcode D-AIZA for '" + lhDus + "', instead of the same for '" + lhA320 + "'",
                          "0 new regcodes added, 1 regcode replaced, 1 regcode defined as special",
                          "1 new regcode added",
                          "   regcode D-AIZA for '" + baA320 + "', instead of the same for '" + lhDus + "'",
                          "   regcode G-EUYB for '" + lhA320 + "', instead of the same for '" + baA320 + "'",
                          "1 new regcode added, 2 regcodes replaced, 2 regcodes defined as special"));
  EXPECT_THAT(regcodePairs(), ElementsAre("D-AIZA=" + baA320, "D-AIZB=" + lhA321, "D-AIZX=" + lhA321,
                                          "G-EUYA=" + baA320, "G-EUYB=" + lhA320, "N123FX=" + fedex));
  // Only special entries of exactly one registration make it unique.
  EXPECT_THAT(liveryIndexes.uniqueRegistrations, ElementsAre("D-AIZA", "G-EUYB"));
  // Special entries reserve their titles whatever their number of codes, which is why baA320 is
  // here although its entry made no code unique.
  EXPECT_THAT(liveryIndexes.reservedTitles, ElementsAre(lhDus, baA320, lhA320));
  for (const TitleView view : liveryIndexes.reservedTitles) EXPECT_TRUE(viewsIndexedText(view));
  for (const auto& entry : liveryIndexes.regcodeTitles) EXPECT_TRUE(viewsIndexedText(entry.second));
}

// The fixture's AIG list over the in-line codes, and a user file over both.
TEST_F(RegcodeProcessingTest, UserFilesOverrideTheAigListWhichOverridesInlineCodes) {
  test::writeAigRegcodesEnc(test::readLiveryFixture("AIG-regcodes.xml"));
  // Single codes make the first three lines special, and the last has two and is not. The title
  // that is not installed leaves no trace in the report.
  test::writeFile(
      myRegcodesFolder / "mine.txt",
      lhDus + ";D-AIZA\n" + baA320 + ";G-EUYB\nNot installed;X-ABCD\n" + lhA321 + ";D-AIZE, D-AIZF\n");
  test::writeFile(offlineRegcodesPath, "from an earlier run\n");
  // Must come first: entered after the files, the in-line codes could not be the ones overridden.
  gf_checkInlineRegcodes();
  gf_processRegcodeFiles();

  // D-AIZA passes from lhA320 to baA320 through the AIG list and on to lhDus through the user's
  // file. The line from the earlier run is gone, so the report is replaced and not extended.
  EXPECT_THAT(fileLines(offlineRegcodesPath),
              ElementsAre("Processing file input/AIG-regcodes.enc",
                          "   regcode D-AIZA for '" + baA320 + "', instead of the same for '" + lhA320 + "'",
                          "2 new regcodes added, 1 regcode replaced, 2 regcodes defined as special",
                          "Processing files in input/my_regcodes",
                          "   regcode D-AIZA for '" + lhDus + "', instead of the same for '" + baA320 + "'",
                          "2 new regcodes added, 1 regcode replaced, 2 regcodes defined as special"));
  // Four in-line codes, two added by the AIG list and two by the user's file; replacing adds none.
  EXPECT_THAT(regcodePairs(),
              ElementsAre("D-AIZA=" + lhDus, "D-AIZB=" + lhA321, "D-AIZC=" + lhA321, "D-AIZE=" + lhA321,
                          "D-AIZF=" + lhA321, "G-EUYA=" + baA320, "G-EUYB=" + baA320, "N123FX=" + fedex));
  EXPECT_THAT(liveryIndexes.uniqueRegistrations, ElementsAre("D-AIZA", "G-EUYB", "N123FX"));
  // The AIG list reserved lhA321 and fedex, then the user's file lhDus and baA320. lhA321 stays
  // reserved although the user's line for it is not special.
  EXPECT_THAT(liveryIndexes.reservedTitles, ElementsAre(lhA321, fedex, lhDus, baA320));
  const std::vector<std::string> lines = log_.lines();
  EXPECT_THAT(lines, Contains("Offline regcode files processed, results can be found in "
                              "'output/info/OfflineRegcodes.txt'"));
  // Indexing from end() reads the last two log lines: four reserved titles and three unique
  // registrations.
  EXPECT_EQ(lines.end()[-2], "4 special liveries");
  EXPECT_EQ(lines.end()[-1], "3 unique liveries");
  // The plain list was never written beside the enciphered one.
  std::vector<std::string> inputNames;
  for (const auto& entry : fs::directory_iterator(inputFolder))
    inputNames.push_back(entry.path().filename().string());
  EXPECT_THAT(inputNames, UnorderedElementsAre("AIG-regcodes.enc", "my_regcodes"));
}

TEST_F(RegcodeProcessingTest, ErrorsInTheFilesAreReportedAndTheirGoodEntriesMerged) {
  // Two neighbouring rows with one title: the second is dropped and the read fails, but the first
  // is still merged.
  test::writeAigRegcodesEnc(
      R"(<root><meta><info name="copyright" value="c"/><info name="sim" value="1"/></meta><AIG-regcodes>
         <livery title="Boeing 737 Generic" reg="D-ABCD"/><livery title="Boeing 737 Generic" reg="D-ABCE"/>
         </AIG-regcodes></root>)");
  // AB is too short and makes the read fail; the next line is good and still merged.
  test::writeFile(myRegcodesFolder / "mine.txt", lhA320 + ";AB\n" + lhA320 + ";D-AIZQ\n");
  gf_processRegcodeFiles();
  // The AIG failure appears in the report, while that of the user's files goes to the log alone.
  // D-AIZQ is special as the single code of a text line; D-ABCD is not, since AIG rows need the
  // attribute.
  EXPECT_THAT(
      offlineRegcodeMessages,
      ElementsAre("Processing file input/AIG-regcodes.enc",
                  "There were errors processing the AIG-regcode file 'input/AIG-regcodes.enc', see Log.txt",
                  "1 new regcode added", "Processing files in input/my_regcodes",
                  "1 new regcode added, 1 regcode defined as special"));
  EXPECT_THAT(regcodePairs(), ElementsAre("D-ABCD=" + generic, "D-AIZQ=" + lhA320));
  EXPECT_THAT(log_.lines(),
              Contains("There were errors processing the regcode files in folder 'input/my_regcodes', "
                       "see Log.txt"));
}

TEST_F(RegcodeProcessingTest, WithoutUserFilesTheReportHoldsTheAigLinesOnly) {
  test::writeAigRegcodesEnc(test::readLiveryFixture("AIG-regcodes.xml"));
  // An empty folder and an absent one are treated alike. The second round again gives two lines,
  // so messages do not pile up from run to run.
  for (const bool folderExists : {true, false}) {
    SCOPED_TRACE(folderExists);
    if (!folderExists) fs::remove_all(myRegcodesFolder);
    gf_processRegcodeFiles();
    const std::vector<std::string> report = fileLines(offlineRegcodesPath);
    ASSERT_EQ(report.size(), 2U);  // nothing replaced: no in-line codes were entered
    EXPECT_EQ(report[0], "Processing file input/AIG-regcodes.enc");
    EXPECT_THAT(log_.lines(), Not(Contains(::testing::StartsWith("Processing regcodes file"))));
  }
}

TEST_F(RegcodeProcessingTest, AListThatCannotBeDecipheredChangesNothing) {
  test::writeFile(offlineRegcodesPath, "from an earlier run\n");
  test::writeFile(myRegcodesFolder / "mine.txt", lhA320 + ";D-AIZQ\n");
  // First there is no enciphered file, then one that does not decipher. Both end the run before
  // the user's files are read, so the valid line in mine.txt is not merged and the earlier report
  // stays.
  for (const bool encExists : {false, true}) {
    SCOPED_TRACE(encExists);
    if (encExists) test::writeFile(aigRegcodesEncPath, std::string(200, 'x'));
    gf_processRegcodeFiles();
    EXPECT_EQ(test::readFile(offlineRegcodesPath), "from an earlier run\n");
    EXPECT_THAT(liveryIndexes.regcodeTitles, IsEmpty());
    EXPECT_THAT(offlineRegcodeMessages, IsEmpty());
    // A failed attempt must not leave a deciphered file behind either.
    EXPECT_FALSE(fs::exists(aigRegcodesXmlPath));
  }
  EXPECT_THAT(log_.lines(), Not(Contains(::testing::StartsWith("Processing regcodes file"))));
}

TEST_F(RegcodeProcessingTest, AnExceptionAfterDecipheringIsLoggedAndLeavesNoPlainList) {
  test::writeAigRegcodesEnc(test::readLiveryFixture("AIG-regcodes.xml"));
  fs::remove(offlineRegcodesPath);
  // std::filesystem::remove fails on a folder that is not empty, which makes the step after the
  // AIG merge throw.
  fs::create_directories(offlineRegcodesPath / "blocker");  // the report cannot be removed
  gf_processRegcodeFiles();
  EXPECT_THAT(log_.lines(), Contains(::testing::StartsWith("==> exception: ")));
  EXPECT_FALSE(fs::exists(aigRegcodesXmlPath));
  // What was merged before the failure stays.
  EXPECT_THAT(regcodePairs(), Contains("D-AIZC=" + lhA321));
}

TEST_F(RegcodeProcessingTest, DontUseTitlesComeFromEntriesWithoutRegistrations) {
  test::writeAigRegcodesEnc(test::readLiveryFixture("AIG-regcodes.xml"));
  // Of these lines only X and Z are bare titles. Y has a registration, and W ends in a separator,
  // which gives no entry at all.
  test::writeFile(myRegcodesFolder / "mine.txt", "Title X\nTitle Y;D-AIZA\n\nTitle Z\nTitle W;\n");
  gf_readDontUseTitlesFile();
  gf_readDontUseTitlesFolder();
  // The generic title comes from the AIG list, where it has no registration.
  EXPECT_THAT(dontUseTitles, ElementsAre(generic, "Title X", "Title Z"));
  const std::vector<std::string> lines = log_.lines();
  EXPECT_THAT(lines, Contains("1 don't use title read"));
  EXPECT_THAT(lines, Contains("2 don't use titles read from files in input/my_regcodes"));
  // These readers fill dontUseTitles alone; even the code given for Title Y is not entered.
  EXPECT_THAT(liveryIndexes.regcodeTitles, IsEmpty());
  EXPECT_FALSE(fs::exists(aigRegcodesXmlPath));
}

}  // namespace
}  // namespace tlx
