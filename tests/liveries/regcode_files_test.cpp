// The registration-code readers: the user's text files and the deciphered AIG list.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/program_paths.h"
#include "liveries/regcode_files.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An entry as one text: "title|reg,reg|S" (S special, - not).
std::string entryText(const LiveryRegcodes& entry) {
  std::string text = entry.title + "|";
  // The comma goes before the second and later codes, so an entry without registrations leaves an
  // empty middle part, as in "T7||-".
  for (size_t i = 0; i < entry.regs.size(); ++i) text += (i > 0 ? "," : "") + entry.regs[i];
  return text + (entry.special ? "|S" : "|-");
}

// Keeps the list's order, so comparisons with ElementsAre also check the order in which the reader
// added the entries.
std::vector<std::string> entryTexts(const LiveryRegcodesList& entries) {
  std::vector<std::string> texts;
  for (const LiveryRegcodes& entry : entries) texts.push_back(entryText(entry));
  return texts;
}

// Gives each test the folder for the user's files and a captured log. The members are constructed
// before the constructor body runs, so the capture is already in place when the folder is made.
class RegcodeFilesTest : public ::testing::Test {
 protected:
  RegcodeFilesTest() { fs::create_directories(myRegcodesFolder); }

  // The lines logged since the last call.
  std::vector<std::string> newLogLines() {
    std::vector<std::string> all = log_.lines();
    // Skips the lines handed out earlier, so each pass of a table loop sees just its own messages.
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

  test::LogCapture log_;
  // How many log lines newLogLines has already returned.
  size_t seen_ = 0;
};

TEST_F(RegcodeFilesTest, EachTextLineGivesItsEntryAndMessages) {
  // One input line with its outcome. The entries, the messages and the result are checked
  // separately because a line can fail the read and still give an entry.
  struct Case {
    const char* line;
    std::vector<std::string> entries;
    std::vector<std::string> errors;  // the error lines, without "==> " and the path
    bool ok;
  };
  // Fields are trimmed, and registrations are sorted and freed of duplicates. A code must have 3
  // to 12 characters. An entry is special when "#" follows or when one distinct code is given:
  // "D-AIZA,D-AIZA" qualifies, but "AB,D-AIZA" does not, although one code survives, because the
  // rejected one still counts against it. A bare title gives an entry without registrations, while
  // "Title A;" gives none and is no error. A fourth field rejects the whole line, and an empty
  // title is kept if codes follow.
  const std::vector<Case> cases = {
      {"Title A", {"Title A||-"}, {}, true},
      {"   \t ", {}, {}, true},
      {"Title A;", {}, {}, true},
      {";", {}, {}, true},
      {"Title A;D-AIZA", {"Title A|D-AIZA|S"}, {}, true},
      {"Title A;D-AIZA;#", {"Title A|D-AIZA|S"}, {}, true},
      {"Title A;D-AIZA;other", {"Title A|D-AIZA|S"}, {}, true},
      {"\tTitle A ; D-AIZA \r", {"Title A|D-AIZA|S"}, {}, true},
      {"Title A;D-AIZB,D-AIZA", {"Title A|D-AIZA,D-AIZB|-"}, {}, true},
      {"Title A;D-AIZB, D-AIZA", {"Title A|D-AIZA,D-AIZB|-"}, {}, true},
      {"Title A;D-AIZA,D-AIZB;#", {"Title A|D-AIZA,D-AIZB|S"}, {}, true},
      {"Title A;D-AIZA,D-AIZB;other", {"Title A|D-AIZA,D-AIZB|-"}, {}, true},
      {"Title A;D-AIZA,D-AIZA", {"Title A|D-AIZA|S"}, {}, true},
      {"Title A;ABC", {"Title A|ABC|S"}, {}, true},
      {"Title A;ABCDEFGHIJKL", {"Title A|ABCDEFGHIJKL|S"}, {}, true},
      {"Title A;AB", {}, {"wrong regcode length 'AB' in "}, false},
      {"Title A;ABCDEFGHIJKLM", {}, {"wrong regcode length 'ABCDEFGHIJKLM' in "}, false},
      {"Title A;AB,D-AIZA;#", {"Title A|D-AIZA|S"}, {"wrong regcode length 'AB' in "}, false},
      {"Title A;AB,D-AIZA", {"Title A|D-AIZA|-"}, {"wrong regcode length 'AB' in "}, false},
      {"Title A;D-AIZA,", {"Title A|D-AIZA|-"}, {"wrong regcode length '' in "}, false},
      {"Title A;AB,XY",
       {},
       {"wrong regcode length 'AB' in ", "wrong regcode length 'XY' in ", " ; regs empty?"},
       false},
      {"Title A;D-AIZA;#;x", {}, {": wrong format 'Title A;D-AIZA;#;x'"}, false},
      {";D-AIZB,D-AIZA", {"|D-AIZA,D-AIZB|-"}, {}, true},
  };
  // Overwritten for each case, so the folder holds one file throughout and the log has one block
  // per read.
  const fs::path file = myRegcodesFolder / "lines.txt";
  const std::string fileText = file.string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::writeFile(file, std::string(c.line) + "\n");
    // A fresh list per case, because the reader appends to what it is given.
    LiveryRegcodesList entries;
    EXPECT_EQ(readRegcodeTxtFiles(myRegcodesFolder, &entries), c.ok);
    EXPECT_EQ(entryTexts(entries), c.entries);

    std::vector<std::string> expectedLog = {"Processing regcodes file '" + fileText + "'"};
    for (const std::string& error : c.errors) {
      // The messages place the path differently: "wrong regcode length 'AB' in " ends with it,
      // while " ; regs empty?" and ": wrong format" follow it.
      const bool pathFirst = error.starts_with(" ;") || error.starts_with(":");
      expectedLog.push_back("==> " + (pathFirst ? fileText + error : error + fileText));
    }
    // Only exactly one entry takes the singular; an empty result is logged as "0 liveries".
    expectedLog.push_back(fmt::format("{} {}", entries.size(), entries.size() == 1 ? "livery" : "liveries"));
    EXPECT_EQ(newLogLines(), expectedLog);
  }
}

TEST_F(RegcodeFilesTest, OnlyTextFilesDirectlyInTheFolderAreRead) {
  test::writeFile(myRegcodesFolder / "a.txt", "Title a\n");
  // The extension matches in any case, and the blank line in between gives no entry.
  test::writeFile(myRegcodesFolder / "b.TXT", "Title b\n\nTitle b2\n");
  // No line end here: the last line of a file counts without one.
  test::writeFile(myRegcodesFolder / "c.Txt", "Title c");
  test::writeFile(myRegcodesFolder / "d.csv", "Title d\n");
  test::writeFile(myRegcodesFolder / "e.txt.bak", "Title e\n");
  fs::create_directories(myRegcodesFolder / "sub");
  test::writeFile(myRegcodesFolder / "sub" / "f.txt", "Title f\n");
  // A folder whose name ends in .txt must be skipped, not opened as a file.
  fs::create_directories(myRegcodesFolder / "g.txt");

  LiveryRegcodesList entries;
  // Shows that the reader adds to a filled list and leaves its entries alone.
  LiveryRegcodes earlier{"Earlier", {"D-AIZA"}, true};
  entries.push_back(earlier);
  EXPECT_TRUE(readRegcodeTxtFiles(myRegcodesFolder, &entries));
  std::vector<std::string> texts = entryTexts(entries);
  // Sorting starts after the first element, so the check that the earlier entry stays in front is
  // kept. "Title b2||-" sorts before "Title b||-" because '2' is a smaller character than '|'.
  std::sort(texts.begin() + 1, texts.end());  // the listing order is the file system's
  EXPECT_THAT(texts,
              ElementsAre("Earlier|D-AIZA|S", "Title a||-", "Title b2||-", "Title b||-", "Title c||-"));
  const std::vector<std::string> lines = newLogLines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.starts_with("Processing regcodes file"); }),
      3);
  // The logged number is the size of the whole list: the earlier entry plus four new ones.
  EXPECT_EQ(lines.back(), "5 liveries");
}

TEST_F(RegcodeFilesTest, FilesOfEveryCharsetGiveTheSameEntries) {
  for (const char* name : {"regcodes_utf8.txt", "regcodes_utf8_bom.txt", "regcodes_utf16le.txt",
                           "regcodes_utf16be.txt", "regcodes_ansi.txt"}) {
    SCOPED_TRACE(name);
    // Clears out the previous charset's file, which would otherwise be read again and double the
    // entries.
    fs::remove_all(myRegcodesFolder);
    fs::create_directories(myRegcodesFolder);
    test::writeFile(myRegcodesFolder / name, test::readFile(fs::path(ORVA_FIXTURES) / name));
    LiveryRegcodesList entries;
    EXPECT_TRUE(readRegcodeTxtFiles(myRegcodesFolder, &entries));
    // Titles come out in UTF-8 whatever the file's encoding. A hex escape takes in every hex digit
    // after it, so a letter from a to f straight after one of these bytes would need a split
    // literal.
    EXPECT_THAT(entryTexts(entries),
                ElementsAre("Airbus A320 Lufthansa D\xC3\xBCsseldorf|D-AIUA|S",
                            "Airbus A321 Lufthansa K\xC3\xB6ln||-", "Boeing 767 FedEx|N123FX,N124FX|S"));
  }
}

TEST_F(RegcodeFilesTest, TextThatDoesNotConvertFailsTheReadButNotTheOtherFiles) {
  // The first two bytes are the little-endian UTF-16 mark, the next two the unit 0xD800 without
  // its partner. The length is given because the text contains a zero byte, where a plain C string
  // would end.
  test::writeFile(myRegcodesFolder / "broken.txt", std::string("\xFF\xFE\x00\xD8", 4));  // a lone surrogate
  LiveryRegcodesList entries;
  EXPECT_FALSE(readRegcodeTxtFiles(myRegcodesFolder, &entries));
  EXPECT_THAT(entries, IsEmpty());
}

TEST_F(RegcodeFilesTest, AFolderThatCannotBeListedIsAnErrorAndKeepsTheEntries) {
  LiveryRegcodesList entries{{"Earlier", {}, false}};
  EXPECT_FALSE(readRegcodeTxtFiles("no_such_folder", &entries));
  EXPECT_EQ(entries.size(), 1U);
  const std::vector<std::string> lines = newLogLines();
  ASSERT_EQ(lines.size(), 1U);
  // Only the start is compared, since the rest is the wording of the system's own error.
  EXPECT_TRUE(lines[0].starts_with("==> Error reading regcode files in no_such_folder, what: ")) << lines[0];
}

// The deciphered AIG list.
std::string aigXml(std::string_view body, bool withRoot = true) {
  const std::string meta = R"(<meta><info name="copyright" value="c"/><info name="sim" value="1"/></meta>)";
  const std::string content = meta + "<AIG-regcodes>" + std::string(body) + "</AIG-regcodes>";
  // Without the root, the meta and list elements stand side by side at the top level, a form the
  // reader takes as well.
  return withRoot ? "<root>" + content + "</root>" : content;
}

TEST_F(RegcodeFilesTest, AigLiveriesGiveTheirEntries) {
  // The rules differ from those of the text files. One registration does not make an entry special
  // here (T6), just the attribute does, with y, T or 1 but not no or 0. Length is not checked, so
  // "X" passes. T1 shows trimming, sorting and removal of duplicates. Rows with a missing or empty
  // title, and other elements, are passed over without failing the read.
  const std::string xml = aigXml(R"(
      <livery title="T1" reg="D-AIZB, D-AIZA ,D-AIZA" special="y"/>
      <livery title="T2" reg="X" special="T"/>
      <livery title="T3" reg="Y" special="1"/>
      <livery title="T4" reg="Z" special="no"/>
      <livery title="T5" reg="Z" special="0"/>
      <livery title="T6" reg="Z"/>
      <livery title="T7"/>
      <livery title="T8" reg=""/>
      <livery reg="D-EMPT"/>
      <livery title="" reg="D-EMPT"/>
      <other title="T9" reg="Z"/>)");
  LiveryRegcodesList entries;
  EXPECT_TRUE(readAigRegcodesXml(xml, &entries));
  EXPECT_THAT(entryTexts(entries), ElementsAre("T1|D-AIZA,D-AIZB|S", "T2|X|S", "T3|Y|S", "T4|Z|-", "T5|Z|-",
                                               "T6|Z|-", "T7||-", "T8||-"));
  EXPECT_THAT(newLogLines(), ElementsAre("8 liveries read from AIG-regcodes"));
}

TEST_F(RegcodeFilesTest, AigTitleRepeatingItsNeighbourIsDroppedAndFailsTheRead) {
  // Titles are compared with the one just before: the second T1 is dropped with its B1B, while the
  // last T1 is kept because T2 stands between. The result is false although three entries remain
  // usable.
  const std::string xml = aigXml(R"(
      <livery title="T1" reg="A1A"/><livery title="T1" reg="B1B"/>
      <livery title="T2" reg="C1C"/><livery title="T1" reg="D1D"/>)",
                                 false);
  LiveryRegcodesList entries;
  EXPECT_FALSE(readAigRegcodesXml(xml, &entries));
  EXPECT_THAT(entryTexts(entries), ElementsAre("T1|A1A|-", "T2|C1C|-", "T1|D1D|-"));
  EXPECT_THAT(newLogLines(),
              ElementsAre("==> SAME AS PREVIOUS title 'T1'", "3 liveries read from AIG-regcodes"));
}

TEST_F(RegcodeFilesTest, AigListThatIsRefusedGivesNoEntries) {
  struct Case {
    const char* why;
    std::string xml;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"not XML", "<root><meta>", {"==> Failed to load " + aigRegcodesEncPath.string()}},
      {"no sim row",
       R"(<root><meta><info name="copyright" value="c"/></meta><AIG-regcodes><livery title="T" reg="ABC"/></AIG-regcodes></root>)",
       {}},
      {"empty copyright",
       R"(<root><meta><info name="copyright" value=""/><info name="sim" value="1"/></meta><AIG-regcodes><livery title="T" reg="ABC"/></AIG-regcodes></root>)",
       {"==> no copyright info in the file?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LiveryRegcodesList entries;
    EXPECT_FALSE(readAigRegcodesXml(c.xml, &entries));
    EXPECT_THAT(entries, IsEmpty());
    EXPECT_EQ(newLogLines(), c.log);
  }
}

TEST_F(RegcodeFilesTest, AigListWithoutItsElementIsReadAsEmpty) {
  LiveryRegcodesList entries;
  // With a valid meta part, a missing list counts as success with nothing in it, unlike the
  // refusals above.
  EXPECT_TRUE(readAigRegcodesXml(
      R"(<root><meta><info name="copyright" value="c"/><info name="sim" value="1"/></meta></root>)",
      &entries));
  EXPECT_THAT(entries, IsEmpty());
  EXPECT_THAT(newLogLines(), ElementsAre("0 liveries read from AIG-regcodes"));
}

}  // namespace
}  // namespace tlx
