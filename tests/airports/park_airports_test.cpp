// The park airports list: my_park_airports.txt read, entries replaced and added, the file
// written sorted, and writers on two threads.
#include "airports/park_airports.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/airports/airports_fixture.h"

namespace tlx {
namespace {

// Fixture for the list of park airports and its text file. The list is shared by the whole program
// and outlives a test, and it is reached only through gf_withParkAirports, so the constructor
// empties it the same way.
class ParkAirportsTest : public ::testing::Test {
 protected:
  ParkAirportsTest() {
    // Only these four codes are known to the airport database; reading the list drops any other
    // code.
    folder_.airports = {{"EDDF", {{50.03, 8.57}, 1}},
                        {"EHAM", {{52.31, 4.76}, 2}},
                        {"EGKK", {{51.15, -0.19}, 0}},
                        {"LFPG", {{49.01, 2.55}, 1}}};
    gf_withParkAirports([](std::list<ParkAirport>& entries) { entries.clear(); });
  }

  // Hands out a copy, so the checks can run after the callback has returned without holding on to
  // the shared list.
  std::list<ParkAirport> list() const {
    std::list<ParkAirport> copy;
    gf_withParkAirports([&copy](std::list<ParkAirport>& entries) { copy = entries; });
    return copy;
  }

  // Puts the entry at the front and writes it, as the writers of new entries do.
  void update(const std::string& code, const std::string& stand) const {
    // Push and write have to sit in one callback. gf_updateMyParkAirports takes no argument and
    // writes the entry at the front, so another thread pushing in between would get its entry
    // written instead of this one.
    gf_withParkAirports([&](std::list<ParkAirport>& entries) {
      entries.push_front({code, stand, {}, 0.0});
      gf_updateMyParkAirports();
    });
  }

  std::string file() const { return test::readFile(folder_.log.folder() / "airports/my_park_airports.txt"); }

  test::AirportsFolder folder_;
};

TEST_F(ParkAirportsTest, FileIsReadSkippingBadRepeatedAndUnknownEntries) {
  // Line by line: the blanks and the carriage return around EDDF and V155 are trimmed, the blank
  // line is skipped silently, three fields are wrong syntax, the second EDDF is a repeat, XXXX is
  // not in the database, and EHAM is valid without a stand.
  folder_.put("airports/my_park_airports.txt", " EDDF , V155 \r\n\nEDDF,V155,x\nEDDF\nXXXX\nEHAM\n");
  EXPECT_FALSE(lf_readMyParkAirports());  // XXXX is unknown
  const auto entries = list();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.front().code, "EDDF");
  EXPECT_EQ(entries.front().reservedStand, "V155");
  // The file holds no coordinates; the position is filled in from the airport database.
  EXPECT_DOUBLE_EQ(entries.front().position.latitude, 50.03);
  EXPECT_EQ(entries.back().code, "EHAM");
  EXPECT_EQ(entries.back().reservedStand, "");
  EXPECT_EQ(folder_.logLinesWith("my_park_airports.txt"),
            (std::vector<std::string>{"==> my_park_airports.txt:EDDF,V155,x wrong syntax, skipped",
                                      "==> my_park_airports.txt:EDDF double, skipped",
                                      "2 park airports read from 'my_park_airports.txt'"}));
  EXPECT_EQ(folder_.logLinesWith("unknown"), std::vector<std::string>{"airport XXXX is unknown"});
}

TEST_F(ParkAirportsTest, ThirdPartyAirportsAreAddedOnceAndAMissingFileIsNoError) {
  folder_.put("airports/my_thirdparty/EGKK.xml", "");
  // Both .xml and .txt files count, and only the name before the extension matters here, as the
  // empty EGKK.xml shows. ZZZZ is left out because the database does not know it.
  folder_.put("airports/my_thirdparty/EHAM.txt", "archive/stock/EHAM.xml");
  folder_.put("airports/my_thirdparty/ZZZZ.xml", "");
  EXPECT_TRUE(lf_readMyParkAirports());
  EXPECT_EQ(list().size(), 2u);
  EXPECT_EQ(folder_.logLinesWith("not found"),
            std::vector<std::string>{"airports/my_park_airports.txt not found"});
  EXPECT_EQ(folder_.logLinesWith("added from"),
            std::vector<std::string>{"2 park airports added from my_thirdparty folder(-s)"});

  // Reading again rebuilds the list instead of adding to it: there are still two entries, with
  // EGKK now from the file and only EHAM from the folder.
  folder_.put("airports/my_park_airports.txt", "EGKK,12\n");
  EXPECT_TRUE(lf_readMyParkAirports());
  const auto entries = list();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.front().reservedStand, "12");  // the file's entry is kept, not added again
  EXPECT_EQ(entries.back().code, "EHAM");
}

TEST_F(ParkAirportsTest, UpdateReplacesTheCodesLineOrAddsItAndSortsTheFile) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* code;
    const char* stand;
    const char* after;
    const char* logged;
  };
  // Matching is by whole code with blanks ignored: "EDDF , B20" is replaced, while EDDFX is a
  // different airport. An empty stand removes the reservation. The repeated EDDF in the fourth row
  // is written once, even though EHAM is the one being added.
  const Case cases[] = {
      {"EDDF\n", "EDDF", "V155", "EDDF,V155\n", "my_park_airports.txt:EDDF,V155 updated stand"},
      {"EDDF,B20\n", "EDDF", "V155", "EDDF,V155\n", "my_park_airports.txt:EDDF,V155 updated stand"},
      {"EDDF , B20\n", "EDDF", "", "EDDF\n", "my_park_airports.txt:EDDF updated stand"},
      {"LFPG\nEDDF\nEDDF\n", "EHAM", "", "EDDF\nEHAM\nLFPG\n", "my_park_airports.txt:EHAM new entry"},
      {"EDDFX\n", "EDDF", "A1", "EDDF,A1\nEDDFX\n", "my_park_airports.txt:EDDF,A1 new entry"},
      {nullptr, "EHAM", "C7", "EHAM,C7\n", "my_park_airports.txt created with EHAM,C7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    std::filesystem::remove("airports/my_park_airports.txt");
    if (c.before) folder_.put("airports/my_park_airports.txt", c.before);
    // Entries of earlier cases are still in the list, yet the expected files show that only the
    // new front entry is merged into what the file already holds.
    update(c.code, c.stand);
    EXPECT_EQ(file(), c.after);
    const auto lines = folder_.logLinesWith("my_park_airports.txt");
    ASSERT_FALSE(lines.empty());
    // The log also keeps the lines of earlier cases, so only the last one belongs to this case.
    EXPECT_EQ(lines.back(), c.logged);
  }
}

TEST_F(ParkAirportsTest, FailedWriteIsReportedInsteadOfSuccess) {
  // A folder with content takes the place of the file, so it can neither be opened for writing nor
  // replaced by a rename.
  std::filesystem::create_directories("airports/my_park_airports.txt/in-the-way");
  update("EHAM", "");
  EXPECT_TRUE(folder_.logLinesWith("created with").empty());
  EXPECT_EQ(folder_.logLinesWith("Could not write"),
            std::vector<std::string>{"==> Could not write airports/my_park_airports.txt"});
  // A failed write must not clear away what stands at the path.
  EXPECT_TRUE(std::filesystem::exists("airports/my_park_airports.txt/in-the-way"));
}

TEST_F(ParkAirportsTest, WritersOnTwoThreadsLoseNoEntry) {
  constexpr int kPerThread = 40;
  const auto writer = [this](char prefix) {
    // Three digits with leading zeros make text order equal to number order, so the sorted file
    // can be predicted. These codes are not in the database; an update does not check that.
    for (int i = 0; i < kPerThread; ++i) update(fmt::format("{}{:03}", prefix, i), "");
  };
  std::thread first(writer, 'A');
  std::thread second(writer, 'B');
  // Both threads have to be finished before the file and the list are read.
  first.join();
  second.join();
  std::string expected;
  // Every A code sorts before every B code, whatever the order in which the threads ran. Since
  // each update rewrites the file around one entry, two overlapping updates would lose a line.
  for (const char prefix : {'A', 'B'}) {
    for (int i = 0; i < kPerThread; ++i) expected += fmt::format("{}{:03}\n", prefix, i);
  }
  EXPECT_EQ(file(), expected);
  EXPECT_EQ(list().size(), 2u * kPerThread);
}

}  // namespace
}  // namespace tlx
