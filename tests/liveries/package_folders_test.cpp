// The package folders of the livery scan: the lfolder settings, the finders and the 64
// orders of AI_PACKAGE_SELECTOR.
#include "liveries/package_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/settings_table.h"
#include "tests/liveries/scan_fixture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Lays out package folders below a Community folder in the log capture's directory and checks
// which of them the finders and the lfolder settings add to a PackageFolderList, and in what
// order. The expected order is worked out from the text of AI_PACKAGE_SELECTOR itself, so every
// allowed value is covered by one loop. Failures are checked by message as well as by type.
class PackageFoldersTest : public test::LiveryScanTest {
 protected:
  fs::path community() const { return log_.folder().path() / "Community"; }
  // Also creates Community when it is absent, so a test that makes no package has no Community
  // folder.
  fs::path makePackage(const std::string& name) const {
    fs::create_directories(community() / name);
    return community() / name;
  }
};

TEST_F(PackageFoldersTest, EachSelectorOrderRunsItsFindersLeftToRightThenTheUsersFolder) {
  // The keys are the names used in the selector texts, and at() throws for a name outside them.
  // The last folder shows that IVAO_MTL is found in the middle of a name.
  const std::map<std::string, fs::path> packages{{"AIG", makePackage("aig-aitraffic-oci")},
                                                 {"FSLTL", makePackage("fsltl-traffic-base-1")},
                                                 {"JF", makePackage("justflight-fstraffic-module")},
                                                 {"MTL", makePackage("x-IVAO_MTL-y")}};
  const fs::path user = makePackage("user-aitraffic");
  // Four names taken one to four at a time without repeats give 4 + 12 + 24 + 24 = 64 orders; the
  // set below proves that no text is listed twice.
  ASSERT_EQ(AI_PACKAGE_SELECTOR.allowedValues.size(), 64U);
  EXPECT_EQ(std::set<std::string>(AI_PACKAGE_SELECTOR.allowedValues.begin(),
                                  AI_PACKAGE_SELECTOR.allowedValues.end())
                .size(),
            64U);
  for (const std::string& order : AI_PACKAGE_SELECTOR.allowedValues) {
    SCOPED_TRACE(order);
    AI_PACKAGE_SELECTOR.set(order);
    PackageFolderList expected;
    // Splits at ", ". For "AIG, FSLTL" the first pass takes positions 0 to 2 and moves start to 5;
    // the second finds no separator, so min() turns npos into the length 10, and start becomes 12,
    // which ends the loop.
    for (size_t start = 0; start < order.size();) {
      const size_t end = std::min(order.find(", ", start), order.size());
      expected.push_back(packages.at(order.substr(start, end - start)));
      start = end + 2;
    }
    expected.push_back(user);
    PackageFolderList folders;
    runAutomaticPackageScans(community(), &folders);
    EXPECT_EQ(folders, expected);
  }
}

TEST_F(PackageFoldersTest, ASelectorOutsideTheOrdersIsAnError) {
  // The separator needs its space and the names their capitals.
  for (const char* value : {"AIG,FSLTL", "aig", ""}) {
    SCOPED_TRACE(value);
    AI_PACKAGE_SELECTOR.set(value);
    PackageFolderList folders;
    // The inner try checks the text and rethrows for EXPECT_THROW. The type alone would prove
    // little: filesystem_error, which listing the absent Community folder would raise, is a
    // runtime_error too.
    EXPECT_THROW(
        try { runAutomaticPackageScans(community(), &folders); } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "AI_PACKAGE_SELECTOR not set");
          throw;
        },
        std::runtime_error);
    EXPECT_TRUE(folders.empty());
  }
}

TEST_F(PackageFoldersTest, FindersTakeFoldersOrLinksToThemOnly) {
  fs::create_directories(community());
  // Near misses for the two finders: a plain file, a link without a target, a name with _CVT_, and
  // names in the wrong case.
  test::writeFile(community() / "aig-aitraffic-oci.zip", "PK");
  fs::create_symlink(community() / "missing", community() / "aig-aitraffic-oci-dangling");
  makePackage("aig-aitraffic-oci_CVT_");
  makePackage("AIG-AITRAFFIC-OCI");
  makePackage("ivao_mtl");
  PackageFolderList folders;
  autoScanAig(community(), &folders);
  autoScanIvaoMtl(community(), &folders);
  // The streamed front() is evaluated only if the check fails, that is, when the list has an
  // element.
  EXPECT_TRUE(folders.empty()) << folders.front();

  const fs::path real = makePackage("real-aig");
  // The target's own name does not match, so the folder is found through the link, and the link's
  // path is what gets listed.
  fs::create_directory_symlink(real, community() / "aig-aitraffic-oci-link");
  autoScanAig(community(), &folders);
  EXPECT_THAT(folders, ElementsAre(community() / "aig-aitraffic-oci-link"));
  EXPECT_TRUE(logged("Automatic AIG scan found folder: '" + folders[0].string() + "'"));
}

TEST_F(PackageFoldersTest, AMissingCommunityFolderRaisesTheListingError) {
  PackageFolderList folders;
  EXPECT_THROW(autoScanFsltl(community(), &folders), fs::filesystem_error);
}

TEST_F(PackageFoldersTest, ManualFoldersInOrderAndTheFirstMissingOneStopsThem) {
  const fs::path a = makePackage("a");
  const fs::path b = makePackage("b");
  // Set in reverse to show that the setting's number decides the order; the unset numbers between
  // them are passed over.
  lfolder5.set(b.string());
  lfolder2.set(a.string());
  PackageFolderList folders;
  collectManualLiveryFolders(&folders);
  EXPECT_THAT(folders, ElementsAre(a, b));

  lfolder3.set((community() / "gone").string());
  // Missing as well, yet the error names lfolder3, because the check stops at the first bad
  // folder.
  lfolder4.set("/also/missing");
  folders.clear();
  EXPECT_THROW(
      try { collectManualLiveryFolders(&folders); } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "243: the path pointed to by parameter 'lfolder3' does not exist, see Log.txt!");
        throw;
      },
      std::runtime_error);
  EXPECT_TRUE(logged("==> lfolder3: '" + (community() / "gone").string() + "' does not exist"));
}

}  // namespace
}  // namespace tlx
