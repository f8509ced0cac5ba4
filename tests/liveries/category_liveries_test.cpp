// Category summaries, installed type lists, generic liveries and the process's switch-offs.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/settings_table.h"
#include "liveries/category_liveries.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Exercises the per-category livery summaries: which lines are logged, which check box change is
// returned, which installed types are stored and which categories are switched off. A test builds
// the indexes from a hand-made list of liveries, calls the summary inside logged() and compares
// only the lines that call added. The type lists, the switch-offs and the three category settings
// are shared by the whole process, so they outlive a single call. Tests that depend on a
// switch-off therefore clear it or request a rebuild, and the one that changes settings puts them
// back.
class CategoryLiveriesTest : public test::LiveriesDbaseTest {
 protected:
  // The lines logged by the call, without what was logged before it.
  template <typename Call>
  std::vector<std::string> logged(Call call) {
    // The log may already hold lines from building the indexes, so its length beforehand marks
    // where the lines of this call begin.
    const size_t before = log_.lines().size();
    call();
    // A named vector is needed because both iterators below must belong to one container; two
    // separate calls of lines() could give two different vectors.
    const std::vector<std::string> all = log_.lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

TEST_F(CategoryLiveriesTest, SummaryCountsLiveriesAndSwitchesOffEmptyCategoriesForTheProcess) {
  // A320 appears four times, once as cargo and once for the generic airline ZZZ. With the B738
  // this makes Large 4 pax and 1 cargo, so a generic livery counts as pax and a type is listed
  // once however many liveries it has.
  test::buildLiveryIndexes(
      {test::makeLivery("DLH", "A320", "LH 1"), test::makeLivery("BAW", "A320", "BA 1"),
       test::makeLivery("ZZZ", "A320", "Generic"), test::makeLivery("DLH", "A320", "LH Cargo", "", true),
       test::makeLivery("DLH", "B738", "LH B738"), test::makeLivery("FDX", "B763", "FedEx 1", "", true),
       test::makeLivery("FDX", "B763", "FedEx 2", "", true), test::makeLivery("PVT", "C172", "Cessna")});
  // Helicopters are off while the other two are on, so the two empty categories HighPerf and
  // Rotorcraft show the difference: the message about switching off appears only where the setting
  // was on.
  const CategorySwitches switches{.lightAircraft = true, .helicopters = false, .highPerfAircraft = true};
  struct Case {
    AircraftCategory category;
    std::vector<std::string> lines;
    CategoryCheckBox checkBox;
    bool switchedOff;
  };
  // A cargo part is missing when there is no cargo, but "0 pax liveries" is written when there is
  // cargo alone. "liverie" is the singular used after a count of 1. Buzjets is empty too, yet it
  // has no setting here, so its check box stays unchanged and it is not switched off.
  const Case cases[] = {
      {AircraftCategory::Light, {"Category Light: 1 pax liverie", "  C172"}, CategoryCheckBox::Enable, false},
      {AircraftCategory::Buzjets, {"Category Buzjets: No livery found"}, CategoryCheckBox::Unchanged, false},
      {AircraftCategory::Large,
       {"Category Large: 4 pax liveries and 1 cargo liverie", "  A320,B738"},
       CategoryCheckBox::Unchanged,
       false},
      {AircraftCategory::Heavy,
       {"Category Heavy: 0 pax liveries and 2 cargo liveries", "  B763"},
       CategoryCheckBox::Unchanged,
       false},
      {AircraftCategory::HighPerf,
       {"Category HighPerf: No livery found",
        "HIGH_PERF_AIRCRAFT temporarily switched off because you do not have High Perf aircraft installed"},
       CategoryCheckBox::Disable,
       true},
      // Its setting is off already: no message, the check box is disabled all the same.
      {AircraftCategory::Rotorcraft,
       {"Category Rotorcraft: No livery found"},
       CategoryCheckBox::Disable,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("category {}", static_cast<int>(c.category)));
    CategoryCheckBox checkBox = CategoryCheckBox::Unchanged;
    // logged() returns the lines, so the result of the call itself has to leave the lambda through
    // the captured variable.
    EXPECT_THAT(logged([&] { checkBox = logCategoryLiveries(c.category, switches); }),
                ElementsAreArray(c.lines));
    EXPECT_EQ(checkBox, c.checkBox);
    EXPECT_EQ(gf_categorySwitchedOff(c.category), c.switchedOff);
  }
  // Summaries of Light, Buzjets and Rotorcraft also store their type lists; an empty category
  // leaves an empty list.
  EXPECT_THAT(liveryIndexes.lightTypes, ElementsAre("C172"));
  EXPECT_THAT(liveryIndexes.buzjetTypes, IsEmpty());
  EXPECT_THAT(liveryIndexes.rotorcraftTypes, IsEmpty());
}

// The HighPerf wording is checked in the summary test above; this covers the other two settings,
// whose names and texts differ.
TEST_F(CategoryLiveriesTest, MissingLightAndHelicopterLiveriesNameTheirSettings) {
  test::buildLiveryIndexes({test::makeLivery("DLH", "A320", "LH 1")});
  const CategorySwitches on{.lightAircraft = true, .helicopters = true, .highPerfAircraft = true};
  EXPECT_THAT(
      logged([&] { logCategoryLiveries(AircraftCategory::Light, on); }),
      ElementsAre(
          "Category Light: No livery found",
          "LIGHT_AIRCRAFT temporarily switched off because you do not have light aircraft installed"));
  EXPECT_THAT(
      logged([&] { logCategoryLiveries(AircraftCategory::Rotorcraft, on); }),
      ElementsAre("Category Rotorcraft: No livery found",
                  "HELICOPTERS temporarily switched off because you do not have Helicopters installed"));
}

TEST_F(CategoryLiveriesTest, TypeListsBreakAfterTwentyTypes) {
  // 20 is the last count that fits one line, 21 the first that needs a second. At 20 no empty
  // second line may follow.
  for (const int count : {20, 21}) {
    SCOPED_TRACE(count);
    std::list<LiveryData> liveries;
    std::vector<std::string> types;
    for (int i = 1; i <= count; ++i) {
      // Three digits keep text order equal to number order (L009 before L010), so the sorted list
      // can be compared with types as generated. These types are in no category list of the test
      // database, and they end up in Light.
      types.push_back(fmt::format("L{:03}", i));
      liveries.push_back(test::makeLivery("PVT", types.back(), "Light " + types.back()));
    }
    test::buildLiveryIndexes(std::move(liveries));
    // The first 20 types are joined with commas. Both counts are at least 20, so begin() + 20
    // stays within the vector.
    std::vector<std::string> expected = {
        fmt::format("Category Light: {} pax liveries", count),
        "  " + fmt::format("{}", fmt::join(types.begin(), types.begin() + 20, ","))};
    if (count == 21) expected.push_back("  L021");
    EXPECT_THAT(logged([] { logCategoryLiveries(AircraftCategory::Light, {}); }), ElementsAreArray(expected));
    // The break concerns the log alone: the stored list holds the types unbroken, and the second
    // pass replaces the 20 types of the first.
    EXPECT_EQ(liveryIndexes.lightTypes, types);
  }
}

// The flags stand for Light, Buzjets and Rotorcraft in that order. With the last two both set,
// C56X goes to Buzjets and not to Rotorcraft; with none set, nothing is logged and the lists stay
// as they were.
TEST_F(CategoryLiveriesTest, TypeListGoesToTheFirstCategoryAskedFor) {
  storeCategoryTypeList(false, true, true, {"C56X"});
  storeCategoryTypeList(false, false, true, {"EC35"});
  EXPECT_THAT(logged([] { storeCategoryTypeList(false, false, false, {}); }), IsEmpty());
  EXPECT_THAT(liveryIndexes.buzjetTypes, ElementsAre("C56X"));
  EXPECT_THAT(liveryIndexes.rotorcraftTypes, ElementsAre("EC35"));
  EXPECT_THAT(liveryIndexes.lightTypes, IsEmpty());
}

TEST_F(CategoryLiveriesTest, GenericLiveriesListTheTypesOfTheGenericAirline) {
  // Three liveries but two types, given with C172 first: the summary counts types, not liveries,
  // and lists them sorted.
  test::buildLiveryIndexes({test::makeLivery("ZZZ", "C172", "Generic C172"),
                            test::makeLivery("ZZZ", "A320", "Generic A320"),
                            test::makeLivery("ZZZ", "A320", "Generic A320 2")});
  EXPECT_THAT(logged(logGenericLiveries), ElementsAre("2 models have a generic livery", "  A320,C172"));
  EXPECT_THAT(liveryIndexes.lightTypes, IsEmpty());  // logged, stored nowhere

  // Building again replaces the earlier liveries, so the count falls to 1 and the types of the
  // first build are gone.
  test::buildLiveryIndexes({test::makeLivery("ZZZ", "B738", "Generic B738")});
  EXPECT_THAT(logged(logGenericLiveries), ElementsAre("1 model have a generic livery", "  B738"));
  test::buildLiveryIndexes({test::makeLivery("DLH", "A320", "LH")});
  EXPECT_THAT(logged(logGenericLiveries), ElementsAre("No generic liveries"));
}

TEST_F(CategoryLiveriesTest, EmptyIndexesFindNoLiveryInAnyCategory) {
  test::buildLiveryIndexes({});
  std::vector<std::string> lines = logged([] {
    // The loop relies on the enumerators running from 0 to 5 in the order of the expected lines.
    // With the empty switches no line about a setting follows, even for Light, HighPerf and
    // Rotorcraft.
    for (int category = 0; category < 6; ++category)
      logCategoryLiveries(static_cast<AircraftCategory>(category), {});
    logGenericLiveries();
  });
  EXPECT_THAT(lines, ElementsAre("Category Light: No livery found", "Category Buzjets: No livery found",
                                 "Category Large: No livery found", "Category Heavy: No livery found",
                                 "Category HighPerf: No livery found", "Category Rotorcraft: No livery found",
                                 "No generic liveries"));
}

TEST_F(CategoryLiveriesTest, ACategoryIsTakenWhenItsSettingIsOnAndItIsNotSwitchedOff) {
  // A lone A320 leaves Light, Rotorcraft and HighPerf without liveries, which is what lets the
  // summary call below switch them off.
  test::buildLiveryIndexes({test::makeLivery("DLH", "A320", "LH")});
  struct Case {
    AircraftCategory category;
    BoolCheckBoxParameter* setting;  // none: taken whatever the settings
  };
  const Case cases[] = {{AircraftCategory::Light, &LIGHT_AIRCRAFT},
                        {AircraftCategory::Rotorcraft, &HELICOPTERS},
                        {AircraftCategory::HighPerf, &HIGH_PERF_AIRCRAFT},
                        {AircraftCategory::Buzjets, nullptr},
                        {AircraftCategory::Large, nullptr},
                        {AircraftCategory::Heavy, nullptr}};
  // The settings are globals used by other tests as well, so their values are kept here and put
  // back at the end. The checks in between are EXPECTs, which do not leave the test early and so
  // cannot skip that.
  const bool before[] = {LIGHT_AIRCRAFT.current, HELICOPTERS.current, HIGH_PERF_AIRCRAFT.current};
  for (const Case& c : cases) {
    for (const bool switchedOff : {false, true}) {
      for (const bool on : {true, false}) {
        SCOPED_TRACE(fmt::format("category {}, switched off {}, setting on {}", static_cast<int>(c.category),
                                 switchedOff, on));
        // A switch-off lasts for the process, so without this the passes with switchedOff false
        // would inherit it from earlier ones.
        gf_clearCategorySwitchOffs();
        for (BoolCheckBoxParameter* setting : {&LIGHT_AIRCRAFT, &HELICOPTERS, &HIGH_PERF_AIRCRAFT})
          setting->current = on;
        // There is no direct setter in use here: summarising a category without liveries is what
        // switches it off. For the categories without a setting the call must change nothing.
        if (switchedOff) logCategoryLiveries(c.category, {});
        // Light with its setting on is taken, but not once it is switched off; Large is taken even
        // with the three settings off.
        const bool expected = c.setting == nullptr || (on && !switchedOff);
        EXPECT_EQ(gf_categoryEnabled(c.category), expected);
        if (c.setting != nullptr) {
          EXPECT_EQ(c.setting->current.load(), on) << "the setting is left as it is";
        }
      }
    }
  }
  gf_clearCategorySwitchOffs();
  LIGHT_AIRCRAFT.current = before[0];
  HELICOPTERS.current = before[1];
  HIGH_PERF_AIRCRAFT.current = before[2];
}

TEST_F(CategoryLiveriesTest, RebuildForgetsTheSwitchOffs) {
  test::buildLiveryIndexes({test::makeLivery("DLH", "A320", "LH")});
  logCategoryLiveries(AircraftCategory::Light, {.lightAircraft = true});
  // Without a switch-off in place first, the check after the rebuild would pass without proving
  // anything.
  ASSERT_TRUE(gf_categorySwitchedOff(AircraftCategory::Light));

  gf_requestLiveryIndexRebuild();
  // The switch-off is already gone once the request is served, before the new indexes are built
  // below.
  ASSERT_TRUE(gf_serveLiveryIndexRebuild());
  EXPECT_FALSE(gf_categorySwitchedOff(AircraftCategory::Light));
  test::buildLiveryIndexes({test::makeLivery("PVT", "C172", "Cessna")});
  // With a C172 present the summary asks to enable the check box, and the category that was
  // switched off before the rebuild stays on.
  EXPECT_EQ(logCategoryLiveries(AircraftCategory::Light, {.lightAircraft = true}), CategoryCheckBox::Enable);
  EXPECT_FALSE(gf_categorySwitchedOff(AircraftCategory::Light));
}

}  // namespace
}  // namespace tlx
