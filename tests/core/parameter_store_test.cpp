// parameters.xml: row helpers, lenient loading with clamping and added rows, rebuilding,
// saving one setting, removing rows, broken files kept aside, owner-only files, and
// concurrent saves that lose nothing.
#include "core/parameter_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/string_utils.h"
#include "tests/core/settings_fixture.h"
#include "tests/support/refused_open.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Each side has 34 stars and the title with its spaces takes 12 characters, so this line is 80
// wide like the closing banner.
const std::string openingBanner = std::string(34, '*') + " parameters " + std::string(34, '*');
const std::string closingBanner(80, '*');

// The base fixture supplies the settings folder, the captured log and the recording window; this
// class adds only the file's path as logged and its permission bits.
class ParameterStoreTest : public test::SettingsTest {
 protected:
  std::string pathText() const { return parametersFile().string(); }
  // The mask drops the file-type bits, so the result compares directly with 0600. A file that
  // cannot be examined gives 0, which makes such a comparison fail instead of passing unnoticed.
  static unsigned lf_mode(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777U;
  }
};

TEST(ParameterRows, FindTakesTheFirstRowUnderRootOrAtTheTop) {
  pugi::xml_document withRoot;
  ASSERT_TRUE(withRoot.load_string(R"(<root><parameters>
      <parameter name="A" value="12"/><parameter name="A" value="13"/>
      <parameter name="B" value="yes"/><parameter name="C"/><parameter value="9"/>
    </parameters></root>)"));
  // Two rows are named A; the search stops at the first, so 12 is returned and 13 is never
  // reached.
  EXPECT_EQ(gf_findIntParameter(withRoot, "A"), 12);
  EXPECT_EQ(gf_findBoolParameter(withRoot, "B"), true);
  EXPECT_EQ(gf_findIntParameter(withRoot, "C"), 0);  // a row without value still counts
  EXPECT_EQ(gf_findStringParameter(withRoot, "C"), "");
  EXPECT_EQ(gf_findIntParameter(withRoot, ""), 9);  // a missing name is the empty name
  // Names are matched case-sensitively. An absent row gives no value at all, which callers can
  // tell apart from a stored 0.
  EXPECT_EQ(gf_findIntParameter(withRoot, "a"), std::nullopt);

  pugi::xml_document atTop;
  ASSERT_TRUE(atTop.load_string(R"(<parameters><parameter name="A" value="x7"/></parameters>)"));
  EXPECT_EQ(gf_findStringParameter(atTop, "A"), "x7");
  // The row exists but its text is no number, so the result is 0 rather than nullopt.
  EXPECT_EQ(gf_findIntParameter(atTop, "A"), 0);

  pugi::xml_document none;
  ASSERT_TRUE(none.load_string("<root><other/></root>"));
  EXPECT_EQ(gf_findStringParameter(none, "A"), std::nullopt);
}

// The attribute order is part of the expected text: name comes before value. The ampersand is
// escaped by the XML writer, so callers pass plain text.
TEST(ParameterRows, AppendWritesNameThenValue) {
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("parameters");
  EXPECT_TRUE(gf_appendIntParameter(&node, "N", -1));
  EXPECT_TRUE(gf_appendBoolParameter(&node, "B", true));
  EXPECT_TRUE(gf_appendStringParameter(&node, "S", "a&b"));
  pugi::xml_node extra = node.append_child("x");
  EXPECT_TRUE(gf_appendBoolAttribute(&extra, "on", false));
  std::ostringstream out;
  // Raw format without a declaration leaves out line breaks and indentation, so the whole document
  // can be compared as one string.
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  EXPECT_EQ(out.str(), R"(<parameters><parameter name="N" value="-1"/><parameter name="B" value="true"/>)"
                       R"(<parameter name="S" value="a&amp;b"/><x on="false"/></parameters>)");
}

TEST_F(ParameterStoreTest, MissingFileIsWrittenWithDefaultsAndOwnerOnly) {
  // A current value set by hand separates the two outputs: the new file gets the defaults, while
  // the log prints what is in memory.
  SCAN_LIVERIES.current = false;
  // The result is true when a default file had to be written, and false when the stored rows could
  // be read.
  EXPECT_TRUE(loadParameters());
  const auto lines = logLines();
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], openingBanner);
  EXPECT_EQ(lines[2], pathText() + " not found,  create new with default values:");
  EXPECT_EQ(lines[3], "SIM_TIME=false");
  // A blank line ends the block, so the closing banner is the last line but one.
  EXPECT_EQ(lines[lines.size() - 2], closingBanner);
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(fileText(), fixtureText("defaults.xml"));
  EXPECT_FALSE(SCAN_LIVERIES.current);                  // nothing is loaded into the settings
  EXPECT_THAT(lines, Contains("SCAN_LIVERIES=false"));  // the log shows the current value
  EXPECT_EQ(lf_mode(parametersFile()), 0600U);
}

TEST_F(ParameterStoreTest, MissingRowIsAddedWithItsDefault) {
  useFixture("missing_custom_parking.xml");
  // One missing row does not make the file count as missing: the other rows are read and only the
  // absent one is added, here with -1.
  EXPECT_FALSE(loadParameters());
  EXPECT_TRUE(logged("from '" + pathText() + "'"));
  EXPECT_TRUE(logged("CUSTOM_PARKING_PERCENTAGE=-1"));
  EXPECT_TRUE(logged("MAIN_WINDOW_X=120"));
  EXPECT_EQ(storedValue("CUSTOM_PARKING_PERCENTAGE"), "-1");
  EXPECT_EQ(storedValue("SIM_CHOICE"), "MSFS 2020");
  // The added row must not cause the rows already there to be written a second time.
  EXPECT_EQ(rowCount("MAIN_WINDOW_X"), 1);
  EXPECT_EQ(lf_mode(parametersFile()), 0600U);
  const auto lines = logLines();
  EXPECT_EQ(lines[lines.size() - 2], closingBanner);
}

// Clamping on load changes memory, log and control but not the file. A stored 500 becomes 100 in
// all three, and the file keeps 500 until this setting's own save writes the current value.
TEST_F(ParameterStoreTest, StoredIntsAreClampedInMemoryOnly) {
  useFixture("range_500.xml");
  loadParameters();
  EXPECT_EQ(RANGE.current, 100);
  EXPECT_EQ(MAX_HOLDING_MINUTES.current, 1);
  EXPECT_TRUE(logged("RANGE=100"));
  EXPECT_TRUE(logged("MAX_HOLDING_MINUTES=1"));
  EXPECT_EQ(storedValue("RANGE"), "500");  // until the setting is saved again
  EXPECT_THAT(window_.calls(), Contains("setText 32818 '100'"));
  RANGE.save();
  EXPECT_EQ(storedValue("RANGE"), "100");
}

TEST_F(ParameterStoreTest, BoolsAreReadLeniently) {
  useFixture("lenient_bools.xml");
  loadParameters();
  struct Case {
    const BoolParameter* setting;
    bool expected;
  };
  // Each case points at the global setting itself, so the loop reads what the load left there, and
  // the trace names the setting that failed.
  for (const Case c :
       {Case{&SIM_TIME, true}, Case{&ALWAYS_ON_TOP, true}, Case{&WEEK, true}, Case{&LIG_AUTOMATIC, false},
        Case{&SCAN_LIVERIES, false}, Case{&HELICOPTERS, false}, Case{&GUID_CHANGES, false}}) {
    SCOPED_TRACE(c.setting->name);
    EXPECT_EQ(c.setting->current, c.expected);
  }
  EXPECT_TRUE(logged("SIM_TIME=true"));
  EXPECT_THAT(window_.calls(), Contains("check 32861 true"));
  EXPECT_THAT(window_.calls(), Contains("check 32799 false"));
}

// A top-level parameters element is enough for loading, so the result is false and no defaults are
// written. The first save then rebuilds the file from the registered settings in memory, which is
// why the loaded MAX_FIT and DESTINATION survive.
TEST_F(ParameterStoreTest, FileWithoutRootLoadsAndGetsOneAtTheFirstSave) {
  useFixture("no_root.xml");
  EXPECT_FALSE(loadParameters());
  EXPECT_EQ(MAX_FIT.current, 11);
  EXPECT_EQ(DESTINATION.value(), "EHAM");

  parking_percentage.current = 55;
  parking_percentage.save();  // in no registry: its row does not survive the rebuild
  const std::string log = log_.text();
  EXPECT_THAT(
      log, HasSubstr("parking_percentage=55\n\nPlacing a root level around a new parameters.xml to make it "
                     "100% xml compliance\n\n"));
  EXPECT_EQ(storedValue("MAX_FIT"), "11");
  EXPECT_EQ(storedValue("DESTINATION"), "EHAM");
  EXPECT_EQ(rowCount("MAX_FIT"), 1);
  EXPECT_EQ(rowCount("parking_percentage"), 0);
}

// The file parses but holds no parameters element, so it is handled like a missing one: defaults
// are written, 30 stays in memory and 40 goes to the file. As it was readable XML, no backup is
// made.
TEST_F(ParameterStoreTest, FileWithoutParametersIsReplacedByDefaults) {
  useFixture("no_parameters.xml");
  RANGE.current = 30;
  EXPECT_TRUE(loadParameters());
  EXPECT_TRUE(logged(pathText() + " not found,  create new with default values:"));
  EXPECT_EQ(RANGE.current, 30);
  EXPECT_EQ(storedValue("RANGE"), "40");
  EXPECT_FALSE(std::filesystem::exists(settings_ / "parameters0.xml"));
}

TEST_F(ParameterStoreTest, DuplicateKeyReadsTheFirstSavesBothRemovesTheFirst) {
  useFixture("duplicate_key.xml");
  loadParameters();
  EXPECT_EQ(RANGE.current, 25);

  RANGE.current = 65;
  // The save updates both rows with this name. After it neither 25 nor 80 is left in the file, yet
  // the row count stays 2.
  RANGE.save();
  EXPECT_EQ(rowCount("RANGE"), 2);
  EXPECT_THAT(fileText(), Not(HasSubstr(R"("RANGE" value="25")")));
  EXPECT_THAT(fileText(), Not(HasSubstr(R"("RANGE" value="80")")));

  // One call removes one row, so a duplicated key still has a row afterwards. A key that is not in
  // the file gives false.
  EXPECT_TRUE(gf_removeParameter("RANGE"));
  EXPECT_TRUE(logged("Parameter 'RANGE' removed"));
  EXPECT_EQ(rowCount("RANGE"), 1);
  EXPECT_FALSE(gf_removeParameter("NO_SUCH_KEY"));
}

TEST_F(ParameterStoreTest, SaveGivesARowWithoutValueItsValue) {
  useFixture("no_value.xml");
  loadParameters();
  EXPECT_EQ(RANGE.current, 2);  // no value reads as 0, clamped to the minimum
  RANGE.current = 40;
  // The row has no value attribute to overwrite, so the save has to create it; otherwise the 40
  // would be lost.
  RANGE.save();
  EXPECT_EQ(storedValue("RANGE"), "40");
}

TEST_F(ParameterStoreTest, SaveIntoAMissingFileWritesItsOwnRow) {
  // setValue changes the text, logs it and saves it in one call. No load came first, so the new
  // file holds this single row and the other settings are not filled in.
  DESTINATION.setValue("LFPG");
  EXPECT_TRUE(logged("DESTINATION=\"LFPG\""));
  EXPECT_EQ(storedValue("DESTINATION"), "LFPG");
  EXPECT_EQ(rowCount("RANGE"), 0);
  EXPECT_EQ(lf_mode(parametersFile()), 0600U);
}

// With true the file gets the defaults, while the log still prints current values: RANGE is 40 in
// the file and 65 in the log. The running version becomes the default of PROGRAM_VERSION and so
// reaches the file, but its current value stays empty.
TEST_F(ParameterStoreTest, RebuildWithDefaultsRecordsTheRunningVersionAndLogsCurrentValues) {
  RANGE.current = 65;
  saveParameters(true);
  EXPECT_EQ(storedValue("PROGRAM_VERSION"), "11.10.3");
  EXPECT_EQ(PROGRAM_VERSION.defaultValue(), "11.10.3");
  EXPECT_EQ(PROGRAM_VERSION.value(), "");
  EXPECT_EQ(storedValue("RANGE"), "40");
  EXPECT_TRUE(logged("RANGE=65"));
  EXPECT_TRUE(logged("PROGRAM_VERSION=\"\""));
}

TEST_F(ParameterStoreTest, UnwritableFolderIsReported) {
  // The save does not create the folder; it logs the full path of the file it could not write and
  // raises nothing.
  gf_setTestSettingsFolder(settings_ / "missing-folder");
  saveParameters(false);
  EXPECT_TRUE(
      logged("==> saving: " + (settings_ / "missing-folder" / "parameters.xml").string() + " failed"));
}

TEST_F(ParameterStoreTest, UnparsableFileIsKeptAsBackupBeforeDefaultsReplaceIt) {
  useFixture("broken.xml");
  EXPECT_TRUE(loadParameters());
  // The backup must equal the broken text exactly, since the defaults take the place of the
  // original right afterwards.
  EXPECT_EQ(test::readFile(settings_ / "parameters0.xml"), fixtureText("broken.xml"));
  EXPECT_TRUE(logged("==> " + pathText() + " failed to load, syntax error?"));
  EXPECT_EQ(storedValue("RANGE"), "40");
}

// A save can be the first to meet a broken file, so it makes the same backup as a load. The new
// file then starts empty and receives only the saved row.
TEST_F(ParameterStoreTest, UnparsableFileIsKeptAsBackupBeforeASave) {
  useFixture("broken.xml");
  MAX_FIT.current = 23;
  MAX_FIT.save();
  EXPECT_EQ(test::readFile(settings_ / "parameters0.xml"), fixtureText("broken.xml"));
  EXPECT_EQ(storedValue("MAX_FIT"), "23");
  EXPECT_EQ(storedValue("RANGE"), std::nullopt);  // nothing of the broken file is carried over
}

// With the file there but unreadable, defaults written over it would lose every setting and
// the account key with no copy left.
TEST_F(ParameterStoreTest, UnreadableFileRaisesAndIsNeverWrittenOver) {
  writeParameters(fixtureText("defaults.xml"));
  RANGE.current = 77;
  RANGE.save();
  // Memory goes back to the default, so the 77 found at the end can only have come from the file.
  RANGE.current = RANGE.defaultValue;
  const std::string before = fileText();
  {
    // The refusal lasts as long as this object. The inner braces end it before the file is read
    // again below.
    const test::RefusedOpen refused(parametersFile());
    // Catching by hand, not with a throw macro, lets the test check both the error code and the
    // path carried by the exception.
    try {
      loadParameters();
      ADD_FAILURE() << "no error raised";
    } catch (const std::filesystem::filesystem_error& e) {
      EXPECT_EQ(e.code(), std::errc::permission_denied);
      EXPECT_EQ(e.path1(), parametersFile());
    }
    // Unlike the load, saves and removals raise nothing here; they give up and leave the file
    // alone. The unchanged text is checked after the block.
    MAX_FIT.current = 23;
    MAX_FIT.save();
    RT_LICENSE.setValue("abc123-key");
    EXPECT_FALSE(gf_removeParameter("RANGE"));
    pugi::xml_document document;
    EXPECT_FALSE(gf_loadParametersDocument(&document));
  }
  EXPECT_EQ(fileText(), before);
  EXPECT_FALSE(std::filesystem::exists(settings_ / "parameters0.xml"));
  // A refused open must not be taken for a missing file, because that path writes defaults.
  EXPECT_THAT(logLines(), Not(Contains(HasSubstr("not found"))));
  EXPECT_THAT(logLines(), Not(Contains(HasSubstr(pathText()))));  // the run's handler names it
  EXPECT_FALSE(loadParameters());
  EXPECT_EQ(RANGE.current, 77);
}

TEST_F(ParameterStoreTest, AnUnparsableFileWithoutBackupIsKeptAndNotSaidToBeRemoved) {
  useFixture("broken.xml");
  // A directory already holds the backup's name, so the copy fails. The broken file must then stay
  // as it is, although the load still returns true.
  std::filesystem::create_directory(settings_ / "parameters0.xml");  // the copy cannot be made
  EXPECT_TRUE(loadParameters());
  EXPECT_EQ(fileText(), fixtureText("broken.xml"));
  EXPECT_TRUE(logged("==> " + pathText() + " is kept: no backup copy could be made"));
  EXPECT_THAT(logLines(), Not(Contains(HasSubstr("saved as 0.xml"))));
}

TEST_F(ParameterStoreTest, SecretIsStoredButNeverLogged) {
  RT_LICENSE.setValue("abc123-key");
  saveParameters(false);
  loadParameters();
  EXPECT_EQ(storedValue("RT_LICENSE"), "abc123-key");
  EXPECT_EQ(RT_LICENSE.value(), "abc123-key");
  // Setting, saving and loading each log values, so the whole log is searched and not just one
  // line. The mask is eight stars for this ten-character text.
  EXPECT_THAT(log_.text(), Not(HasSubstr("abc123")));
  EXPECT_TRUE(logged("RT_LICENSE=\"********\""));
  EXPECT_EQ(lf_mode(parametersFile()), 0600U);
}

TEST_F(ParameterStoreTest, InvalidUtf8InAStoredTextStillLoads) {
  useFixture("invalid_utf8.xml");
  EXPECT_NO_THROW(loadParameters());
  // The byte C3 announces a two-byte character, but a bracket follows it. Memory keeps the byte as
  // stored; only the texts for the control and the log get the replacement character EF BF BD.
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "KLM\xC3(1");
  EXPECT_THAT(window_.calls(), Contains("setText 32828 'KLM\xEF\xBF\xBD(1'"));
  // The literal is split because a hex escape takes in every hex digit after it, and the 2024
  // would become part of the last byte.
  EXPECT_THAT(window_.calls(), Contains("setText 32789 'MSFS \xEF\xBF\xBD"
                                        "2024'"));
  EXPECT_TRUE(logged("BLOCK_CALLSIGN is not valid UTF-8, shown as 'KLM\xEF\xBF\xBD(1'"));
}

TEST_F(ParameterStoreTest, ConcurrentSavesOfDifferentSettingsLoseNothing) {
  // This load creates the file with a row for each registered setting, which the row counts at the
  // end rely on.
  loadParameters();
  constexpr int rounds = 60;
  // Both writing threads change the same file. A save that wrote back rows it had read before the
  // other thread's save would undo that save.
  std::thread window([] {
    for (int i = 0; i < rounds; ++i) {
      RANGE.current = RANGE.allowedValues[static_cast<size_t>(i) % RANGE.allowedValues.size()];
      RANGE.save();
    }
  });
  std::thread worker([] {
    for (int i = 0; i < rounds; ++i) {
      // Rounds 0 to 59 give 1 to 60, so the last save leaves 60.
      MAX_HOLDING_MINUTES.current = 1 + i % 60;
      MAX_HOLDING_MINUTES.save();
      BLOCK_CALLSIGN.setValue("KLM" + std::to_string(i));
    }
  });
  std::thread reader([] {
    for (int i = 0; i < rounds * 4; ++i) {
      // The text is empty until the worker's first write, so both that and any KLM text are
      // accepted.
      const std::string text = BLOCK_CALLSIGN.value();
      EXPECT_TRUE(text.empty() || text.rfind("KLM", 0) == 0) << text;
    }
  });
  // The current values are compared only after the joins, when no thread changes them any more.
  window.join();
  worker.join();
  reader.join();

  EXPECT_EQ(storedValue("RANGE"), std::to_string(RANGE.current));
  EXPECT_EQ(storedValue("MAX_HOLDING_MINUTES"), std::to_string(MAX_HOLDING_MINUTES.current));
  EXPECT_EQ(storedValue("BLOCK_CALLSIGN"), "KLM" + std::to_string(rounds - 1));
  for (const auto* s : boolParameterRegistry) EXPECT_EQ(rowCount(s->name), 1) << s->name;
  for (const auto* s : stringParameterRegistry) EXPECT_EQ(rowCount(s->name), 1) << s->name;
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(settings_.path())) ++files;
  EXPECT_EQ(files, 1U);  // no temporary file left behind
  EXPECT_FALSE(std::filesystem::exists(settings_ / "parameters0.xml"));
}

TEST_F(ParameterStoreTest, NoValueLinesAfterAStopRequest) {
  // A pending stop silences the value lines only; the defaults are still written, so the load
  // returns true.
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  EXPECT_TRUE(loadParameters());
  const auto lines = logLines();
  EXPECT_THAT(lines, Not(Contains("SIM_TIME=false")));
  EXPECT_EQ(lines[lines.size() - 2], closingBanner);  // the closing banner still shows
}

}  // namespace
}  // namespace tlx
