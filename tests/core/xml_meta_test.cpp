// XML helpers and the meta header: written rows, saved form, and the reader's refusals.
#include "core/xml_meta.h"

#include <gtest/gtest.h>

#include "platform/system/clock.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using test::readFile;

// Builds small documents from literals and checks the meta header in both directions: what is
// written and saved, and which headers the reader accepts. This parser backs the reading tests; it
// keeps the <?xml ?> node, which parse_default alone would drop and the test of rewritten
// declarations needs. A parse error is reported as a test failure, but the document is still
// returned. Saved files are compared byte for byte, so indentation and attribute order count as
// well.
pugi::xml_document lf_parse(const char* text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text, pugi::parse_default | pugi::parse_declaration));
  return doc;
}

TEST(XmlMeta, SimTypes) {
  struct Case {
    int32_t kind;
    const char* p3d;
    const char* msfs;
  } cases[] = {{3, "v56", ""}, {1, "", "2020"}, {2, "", "2024"}, {0, "", "2024"}, {-7, "", "2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    MetaInfo info;
    // Both texts are filled first, because setSimType has to clear the one that does not belong to
    // the kind, not only set the other.
    info.p3dText = "stale";
    info.msfsText = "stale";
    info.setSimType(c.kind);
    // An unknown kind is stored as given: -7 stays -7, though its text falls back to "2024".
    EXPECT_EQ(info.sim, c.kind);
    EXPECT_EQ(info.p3dText, c.p3d);
    EXPECT_EQ(info.msfsText, c.msfs);
  }
}

TEST(XmlMeta, WritesTheHeaderAndSavesWithADeclaration) {
  test::TempFolder folder;
  gf_setTestClock(SystemTime(std::chrono::seconds(1772694489)));  // 5 March 2026
  pugi::xml_document doc;
  MetaInfo info;
  info.version = "11.10.3";
  // The expected rows sim 1 and MSFS 2020 need metaSimType to hold 1 here; a test that changes it
  // must put it back.
  info.setSimType(metaSimType.load());
  EXPECT_TRUE(gf_writeMetaHeader(&doc, info));
  // The date is already in the document, so the clock can be released. Doing it before the ASSERT
  // keeps a failed save from leaving it fixed for later tests.
  gf_setTestClock(std::nullopt);
  ASSERT_TRUE(gf_saveXmlWithDeclaration(&doc, folder / "EDDF.xml"));
  // There is no P3D row, because p3dText is empty for this kind.
  EXPECT_EQ(readFile(folder / "EDDF.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root>\n"
            "  <meta>\n"
            "    <info name=\"author\" value=\"ORVA\" />\n"
            "    <info name=\"version\" value=\"11.10.3\" />\n"
            "    <info name=\"date\" value=\"Mar 05, 2026\" />\n"
            "    <info name=\"copyright\" value=\"Copyright (c) 2026 ORVA developers\" />\n"
            "    <info name=\"sim\" value=\"1\" />\n"
            "    <info name=\"MSFS\" value=\"2020\" />\n"
            "  </meta>\n"
            "</root>\n");

  // The header written reads back, accepted.
  const MetaInfo back = gf_readMetaHeader(doc, false);
  EXPECT_TRUE(back.ok);
  EXPECT_EQ(back.author, "ORVA");
  EXPECT_EQ(back.version, "11.10.3");
  EXPECT_EQ(back.date, "Mar 05, 2026");
  EXPECT_EQ(back.msfsText, "2020");
  EXPECT_EQ(back.p3dText, "");
  EXPECT_EQ(back.sim, 1);
}

TEST(XmlMeta, HeaderGoesUnderAnExistingRootAndRepeats) {
  pugi::xml_document doc = lf_parse("<root><parkpositions/></root>");
  MetaInfo info;
  info.setSimType(3);
  EXPECT_TRUE(gf_writeMetaHeader(&doc, info));
  EXPECT_TRUE(gf_writeMetaHeader(&doc, info));
  const pugi::xml_node root = doc.child("root");
  // The header is appended, not replaced: two calls give two meta nodes. A caller that wants one
  // must not write twice.
  EXPECT_EQ(std::distance(root.children("meta").begin(), root.children("meta").end()), 2);
  // What was already under the root keeps its place in front of the header.
  EXPECT_STREQ(root.first_child().name(), "parkpositions");
  EXPECT_STREQ(root.child("meta").last_child().attribute("name").value(), "P3D");
  EXPECT_STREQ(root.child("meta").last_child().attribute("value").value(), "v56");
}

TEST(XmlMeta, SavingRewritesAnExistingDeclarationInPlace) {
  test::TempFolder folder;
  pugi::xml_document doc =
      lf_parse("<?xml version=\"1.1\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><root/>");
  ASSERT_TRUE(gf_saveXmlWithDeclaration(&doc, folder / "a.xml"));
  // Version and encoding are overwritten where they stand; standalone and the attribute order are
  // kept.
  EXPECT_EQ(readFile(folder / "a.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<root />\n");

  // A declaration without attributes gets both added, and no second declaration appears.
  pugi::xml_document bare = lf_parse("<?xml?><root/>");
  ASSERT_TRUE(gf_saveXmlWithDeclaration(&bare, folder / "b.xml"));
  EXPECT_EQ(readFile(folder / "b.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root />\n");

  EXPECT_FALSE(gf_saveXmlWithDeclaration(&bare, folder / "missing/c.xml"));
}

TEST(XmlMeta, ReaderAcceptsAndRefuses) {
  struct Case {
    const char* xml;
    bool waiveSim;
    bool ok;
    bool logged;
    const char* why;
  } cases[] = {
      {"<root><meta><info name='copyright' value='c'/><info name='sim' value='1'/></meta></root>", false,
       true, false, "copyright and sim"},
      {"<meta><info name='copyright' value='c'/><info name='MSFS' value='2024'/></meta>", false, true, false,
       "meta directly under the document"},
      {"<root><meta><info name='copyright' value='c'/><info name='P3D' value='v56'/></meta></root>", false,
       true, false, "a P3D row is a simulator row"},
      {"<root><meta><info name='copyright' value='c'/><info name='author' value='ORVA'/></meta></root>",
       false, false, false, "no simulator row"},
      {"<root><meta><info name='copyright' value='c'/><info name='author' value='ORVA'/></meta></root>", true,
       true, false, "no simulator row, waived"},
      {"<root><meta><info name='sim' value='1'/></meta></root>", false, false, false,
       "no copyright row: silent"},
      {"<root><meta><info name='copyright'/><info name='sim' value='1'/></meta></root>", false, false, true,
       "copyright without a value"},
      {"<root><meta><info name='copyright' value=''/><info name='copyright' value='c'/>"
       "<info name='sim' value='1'/></meta></root>",
       false, false, true, "the first copyright row counts, though a later one is good"},
      {"<root><meta><info name='copyright' value='c'/><info name='copyright' value=''/>"
       "<info name='sim' value='1'/></meta></root>",
       false, true, false, "a later empty copyright row is ignored"},
      {"<root><meta><info value='c'/><info name='copyright' value='c'/><info name='sim' "
       "value='x'/></meta></root>",
       false, true, false, "a row without a name is skipped; a sim that is no number still counts"},
      {"<root><other/></root>", false, false, false, "no meta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    test::LogCapture log;
    const pugi::xml_document doc = lf_parse(c.xml);
    EXPECT_EQ(gf_readMetaHeader(doc, c.waiveSim).ok, c.ok);
    // The whole log is compared, so an extra line fails a row just as a missing one does.
    EXPECT_EQ(log.lines(), c.logged ? std::vector<std::string>{"==> no copyright info in the file?"}
                                    : std::vector<std::string>{});
  }
}

TEST(XmlMeta, ReaderKeepsTheFirstRowOfEachName) {
  const pugi::xml_document doc = lf_parse(
      "<root><meta><info name='version' value='1.2.3'/><info name='version' value='9.9.9'/>"
      "<info name='copyright' value='c'/><info name='sim' value='3'/><info name='sim' value='1'/>"
      "<info name='P3D' value='v56'/><info name='date'/></meta></root>");
  const MetaInfo info = gf_readMetaHeader(doc, false);
  EXPECT_TRUE(info.ok);
  EXPECT_EQ(info.version, "1.2.3");
  // Of the rows 3 and 1 the first wins; later rows of the same name do not overwrite it.
  EXPECT_EQ(info.sim, 3);
  EXPECT_EQ(info.p3dText, "v56");
  // A row without a value and a row that is absent both read as empty text, so a caller cannot
  // tell them apart.
  EXPECT_EQ(info.date, "");
  EXPECT_EQ(info.author, "");
}

TEST(XmlMeta, ChildUnderRootAndAttributes) {
  const pugi::xml_document withRoot = lf_parse("<root><parameters n='1'/></root>");
  const pugi::xml_document withoutRoot = lf_parse("<parameters n='2'/>");
  // The element is found with or without a <root> around it, so both file layouts read the same
  // way.
  EXPECT_EQ(gf_getAttributeString(gf_childUnderRoot(withRoot, "parameters"), "n"), "1");
  EXPECT_EQ(gf_getAttributeString(gf_childUnderRoot(withoutRoot, "parameters"), "n"), "2");
  EXPECT_FALSE(gf_childUnderRoot(withRoot, "missing"));
  EXPECT_EQ(gf_getAttributeString(gf_childUnderRoot(withRoot, "parameters"), "missing"), "");
  // An empty node is allowed and gives empty text, so the result of a failed lookup can be passed
  // on without a check.
  EXPECT_EQ(gf_getAttributeString(pugi::xml_node(), "n"), "");
}

}  // namespace
}  // namespace tlx
