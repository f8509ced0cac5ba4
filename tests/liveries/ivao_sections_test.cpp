// The IVAO MTL aircraft.cfg: the type from the path (with "/" between its parts), the
// airline from the title, the pack folders, the texture folder and each section entry.
#include "liveries/ivao_sections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "liveries/scan_results.h"
#include "tests/liveries/aircraft_cfg_fixture.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how an IVAO aircraft.cfg is read: the type comes from the folder name, the airline from
// the title, and each section needs an existing texture folder. Type lookup uses path text, while
// section tests first create real folders below the log folder so that the texture can be found.
// One section gives one livery, empty when it is rejected; parseIvaoSections splits a whole file
// and keeps the good ones. Reasons for rejection go to the shared scan lists, which have to be
// cleared between cases.
std::vector<std::string> lf_texts(const std::list<std::string>& list) { return {list.begin(), list.end()}; }

class IvaoSectionsTest : public AircraftCfgTest {
 protected:
  // Builds the path without creating anything; makeTypeFolder below does that where a test needs
  // folders on disk.
  fs::path typeFolder(const std::string& name) const {
    return log_.folder() / "Community" / "IVAO_MTL" / "SimObjects" / "Airplanes" / name;
  }
  // A type folder with its texture folders.
  fs::path makeTypeFolder(const std::string& name, const std::vector<std::string>& textures) const {
    const fs::path folder = typeFolder(name);
    // create_directories accepts folders that exist already, so cases sharing a type folder can
    // call this again and again.
    fs::create_directories(folder);
    for (const std::string& texture : textures) fs::create_directories(folder / ("texture." + texture));
    return folder;
  }
};

TEST_F(IvaoSectionsTest, TheTypeComesFromTheFolderOfTheFile) {
  struct Case {
    std::string folder;
    std::string type;
    std::vector<std::string> invalidModels;
    std::vector<std::string> fixes;
  };
  // The folder name is a valid IVAO one but the package above it is not IVAO_MTL, so no type may
  // be taken from it.
  const std::string other =
      (log_.folder() / "Community/Other/SimObjects/Airplanes/IVAO_B738/aircraft.cfg").string();
  const std::string unknown = typeFolder("IVAO_XXXX").string() + "/aircraft.cfg";
  const std::string fixed = typeFolder("IVAO_B73H").string() + "/aircraft.cfg";
  // Only the four characters after IVAO_ make the type: A320wCFM gives A320 and B77W_GE gives
  // B77W. B73H is turned into B738 and noted as a fix, while XXXX gives an empty type and an
  // invalid model entry.
  const Case cases[] = {
      {"IVAO_B738", "B738", {}, {}},
      {"IVAO_A320wCFM", "A320", {}, {}},
      {"IVAO_B77W_GE", "B77W", {}, {}},
      {"IVAO_B73H", "B738", {}, {"Model fix: B73H found in " + fixed + " changed into B738"}},
      {"IVAO_XXXX", "", {"XXXX             in " + unknown}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    clearLiveryScanResults();
    // This test creates no folder or file for these paths: the type is worked out from the text of
    // the path.
    EXPECT_EQ(ivaoModelFromPath(typeFolder(c.folder) / "aircraft.cfg"), c.type);
    EXPECT_EQ(lf_texts(invalidModelCodeLines), c.invalidModels);
    EXPECT_EQ(codeFixLines, c.fixes);
  }
  clearLiveryScanResults();
  EXPECT_EQ(ivaoModelFromPath(other), "");
  // With no code to show, the column before "in" consists of blanks alone.
  EXPECT_THAT(invalidModelCodeLines, ElementsAre("                 in " + other));
}

TEST_F(IvaoSectionsTest, EachRuleOfASectionGivesItsRecordOrItsEntry) {
  struct Case {
    const char* why;
    std::vector<std::string> keys;                              // the lines after [fltsim.0]
    std::optional<std::pair<std::string, std::string>> livery;  // airline and registration
    std::vector<std::string> entries;                           // after the folder and header
    // The folder name and the model are separate inputs: in the pack folder cases IVAO_A320wCFM
    // changes how the title must begin, A320W instead of A320, while the model stays A320.
    std::string folderName = "IVAO_B738";
    std::string model = "B738";
  };
  // The title has to begin with the type and the airline follows it, with or without a blank:
  // "B738KLM" gives KLM. "B737 KLM" does not match model B738, so the registration decides: PH-BXA
  // gives KLM, while an unknown one or one without airline rejects the section. There is no
  // fallback to PVT as in parseFltsimSections.
  const Case cases[] = {
      {"airline after the type",
       {"title = B738 KLM Royal Dutch Airlines", "texture = KLM", "atc_id = PH-BXA"},
       std::pair{"KLM", "PH-BXA"},
       {}},
      {"airline straight after the type", {"title = B738KLM", "texture = KLM"}, std::pair{"KLM", ""}, {}},
      {"the texture folder in another case", {"title = B738 KLM", "texture = klm"}, std::pair{"KLM", ""}, {}},
      {"the generic airline drops the registration",
       {"title = B738 ZZZ", "texture = KLM", "atc_id = PH-BXA"},
       std::pair{"ZZZ", ""},
       {}},
      {"a comment stays in the registration",
       {"title = B738 KLM", "texture = KLM", "atc_id = D-AIZA ;old"},
       std::pair{"KLM", "D-AIZA ;old"},
       {}},
      {"a registration too long with its comment",
       {"title = B738 KLM", "texture = KLM", "atc_id = D-AIZA ;a comment"},
       std::pair{"KLM", ""},
       {"!invalid atc_id=D-AIZA ;a comment in B738 KLM"}},
      {"no airline in the title, a known registration",
       {"title = B737 KLM", "texture = KLM", "atc_id = PH-BXA"},
       std::pair{"KLM", "PH-BXA"},
       {}},
      {"no airline in the title nor a registration",
       {"title = B737 KLM", "texture = KLM"},
       std::nullopt,
       {" misses airlinecode in title: B737 KLM, and no regcode"}},
      {"an unknown registration",
       {"title = B737 KLM", "texture = KLM", "atc_id = D-XXXX"},
       std::nullopt,
       {" misses airlinecode in title: B737 KLM, and regcode unknown D-XXXX"}},
      {"a registration entry without airline",
       {"title = B737 KLM", "texture = KLM", "atc_id = D-NOAL"},
       std::nullopt,
       {" misses airlinecode in title: B737 KLM, and regcode unknown D-NOAL"}},
      {"the pack folder's W",
       {"title = A320W DLH", "texture = KLM"},
       std::pair{"DLH", ""},
       {},
       "IVAO_A320wCFM",
       "A320"},
      {"the pack folder without W",
       {"title = A320 DLH", "texture = KLM"},
       std::nullopt,
       {" misses airlinecode in title: A320 DLH, and no regcode"},
       "IVAO_A320wCFM",
       "A320"},
      {"no texture folder", {"title = B738 KLM", "texture = Lufthansa"}, std::nullopt, {" does not exist"}},
      {"no texture line", {"title = B738 KLM"}, std::nullopt, {" does not exist"}},
      {"no title", {"texture = KLM"}, std::nullopt, {" misses title"}},
      {"two titles",
       {"title = B738 KLM", "title = B738 DLH", "texture = KLM"},
       std::nullopt,
       {" has more than one title key"}},
      {"two parking keys",
       {"title = B738 KLM", "atc_parking_types = GATE", "atc_parking_types = CARGO"},
       std::nullopt,
       {" has more than one atc_parking_types key"}},
      {"two atc_id keys",
       {"title = B738 KLM", "atc_id = PH-BXA", "atc_id=PH-BXB"},
       std::nullopt,
       {"!{folder}, [fltsim.0], has more than one atc_id key"}},
      {"cargo parking is no cargo here",
       {"title = B738 KLM", "texture = KLM", "atc_parking_types = CARGO"},
       std::pair{"KLM", ""},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Many cases share the title "B738 KLM" and compare complete entry lists, so nothing may
    // remain from the case before.
    clearLiveryScanResults();
    // texture.KLM is the only texture folder made, so "Lufthansa" is reported as missing, while
    // "klm" is still found in spite of its case.
    const fs::path folder = makeTypeFolder(c.folderName, {"KLM"});
    std::vector<std::string> section = {"[fltsim.0]"};
    section.insert(section.end(), c.keys.begin(), c.keys.end());
    // The section is passed by pointer and could be changed by the call, so it is built anew for
    // each case.
    const LiveryData livery = parseIvaoFltsimSection(4, &section, c.model, folder / "aircraft.cfg", folder);
    if (c.livery) {
      EXPECT_EQ(livery.airline, c.livery->first);
      // Unlike in parseFltsimSections a comment is not cut off: "D-AIZA ;old" is kept whole.
      // "D-AIZA ;a comment" is too long, so the registration is dropped and reported, but the
      // record stays.
      EXPECT_EQ(livery.atcId, c.livery->second);
      EXPECT_EQ(livery.model, c.model);
      EXPECT_EQ(livery.packageIndex, 4);
      // Holds even for the case whose parking type is CARGO.
      EXPECT_FALSE(livery.cargo);
    } else {
      // A rejected section comes back as an empty livery, and its title stays free for a later
      // section.
      EXPECT_TRUE(livery.empty());
      EXPECT_THAT(scannedTitles, IsEmpty());
    }
    // An entry beginning with "!" stands as it is, but for the folder; others follow the
    // folder and the header.
    std::vector<std::string> entries;
    // Taken by copy because the entry is edited below while the case table is const.
    for (std::string entry : c.entries) {
      if (entry.starts_with("!")) {
        entry.erase(0, 1);
        // The 8 characters of "{folder}" give way to the real path, known only at run time. The
        // atc_id entry needs this form because it has commas around the header; the entry for an
        // invalid registration names no folder and passes unchanged.
        if (const size_t at = entry.find("{folder}"); at != std::string::npos)
          entry.replace(at, 8, folder.string());
        entries.push_back(entry);
      } else {
        // " misses title" becomes the folder, " [fltsim.0]" and then that text, so each short
        // entry starts with its own blank.
        entries.push_back(folder.string() + " [fltsim.0]" + entry);
      }
    }
    EXPECT_EQ(lf_texts(incompleteSectionLines), entries);
  }
}

TEST_F(IvaoSectionsTest, AnAirlineOfTheTitleThatTheDatabaseLacksIsReported) {
  const fs::path folder = makeTypeFolder("IVAO_B738", {"KLM"});
  // The type matches in lower case, otherwise the entry would speak of a missing airline code. The
  // airline does not: klm is looked up as written, is unknown, and with no registration the
  // section gives nothing.
  std::vector<std::string> section = {"[fltsim.3]", "title = b738 klm", "texture = KLM"};
  EXPECT_TRUE(parseIvaoFltsimSection(1, &section, "B738", folder / "aircraft.cfg", folder).empty());
  EXPECT_THAT(invalidAirlineCodeLines,
              ElementsAre("klm          in " + folder.string() + "/aircraft.cfg [fltsim.3]"));
}

TEST_F(IvaoSectionsTest, BlanksAroundATitleAreRemovedAndLogged) {
  const fs::path folder = makeTypeFolder("IVAO_B738", {"KLM"});
  // The blanks stand inside the quotes, so they are still there once the quotes are removed; the
  // log line shows the title in that state.
  std::vector<std::string> section = {"[fltsim.0]", "title = \" B738 KLM  \"", "texture = KLM"};
  EXPECT_EQ(parseIvaoFltsimSection(1, &section, "B738", folder / "aircraft.cfg", folder).title, "B738 KLM");
  EXPECT_THAT(log_.lines(), Contains("removed spaces around title ' B738 KLM  ' --> 'B738 KLM'"));
}

TEST_F(IvaoSectionsTest, AnyBracketEndsASectionAndATitleGivesOneRecord) {
  const fs::path folder = makeTypeFolder("IVAO_B738", {"KLM"});
  // Makes [fltsim.3] vanish without an entry, although it is complete.
  dontUseTitles = {"B738 BAW"};
  // The bracket in "; see [notes]" ends [fltsim.1] even though it stands in a comment, so the
  // title after it is lost and the section misses its title. parseFltsimSections treats an
  // indented comment like that differently. The title under [General] gives no record either, and
  // [fltsim.2] repeats a title already taken.
  const auto liveries = parseIvaoSections(
      5,
      {"[General]", "title = B738 DLH", "texture = KLM", "[fltsim.0]", "title = B738 KLM", "texture = KLM",
       "[fltsim.1]", "texture = KLM", "   ; see [notes]", "title = B738 DLH", "[fltsim.2]",
       "title = B738 KLM", "texture = KLM", "[fltsim.3]", "title = B738 BAW", "texture = KLM"},
      "B738", folder / "aircraft.cfg", folder);
  ASSERT_EQ(liveries.size(), 1u);
  EXPECT_EQ(liveries.front().title, "B738 KLM");
  EXPECT_THAT(incompleteSectionLines,
              ElementsAre(folder.string() + " [fltsim.1] misses title",
                          folder.string() + " [fltsim.2] title already exists: B738 KLM"));
}

}  // namespace
}  // namespace tlx::test
