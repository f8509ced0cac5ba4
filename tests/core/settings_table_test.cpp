// The settings table walked row by row, the defaults file, the package orders, the traffic
// range and the hours of Max fit.
#include "core/settings_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/parameter_store.h"
#include "core/setting_controls.h"
#include "tests/core/settings_fixture.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;

// Holds the global settings table to fixed facts: the registries' sizes, unique keys and ids,
// limits, combo lists and the two files it writes and reads. The tests declared with TEST only
// read the table, while those that change settings, save files or watch the window use this
// fixture, which resets the settings before and after. Two derived values are covered as well: the
// traffic range, which gf_setRange computes beside the RANGE setting, and the hours that
// gf_codeToHours makes from the stored MAX_FIT code.
class SettingsTableTest : public test::SettingsTest {};

// Every setting object: the registered ones in file order, then the four in no registry.
std::vector<const Parameter*> lf_allSettings() {
  // The registries hold pointers to different classes; collecting them as Parameter pointers lets
  // one loop check what they share.
  std::vector<const Parameter*> all;
  for (const auto* s : boolParameterRegistry) all.push_back(s);
  for (const auto* s : intParameterRegistry) all.push_back(s);
  for (const auto* s : intComboParameterRegistry) all.push_back(s);
  for (const auto* s : stringParameterRegistry) all.push_back(s);
  for (const auto* s : stringControlParameterRegistry) all.push_back(s);
  for (const auto* s : secretParameterRegistry) all.push_back(s);
  // The list type is written out because the four objects have different classes and no common
  // type would be deduced from the braces.
  for (const Parameter* s : std::initializer_list<const Parameter*>{&MAX_FIT_FL, &parking_percentage,
                                                                    &ALL_INSTALL_PATH, &CALLSIGN_2_OBJECTID})
    all.push_back(s);
  return all;
}

TEST(SettingsTable, RegistriesHoldTheirSettingsInFileOrder) {
  // The sizes are fixed numbers on purpose of the check: a setting that is added or removed must
  // be matched here, and in defaults.xml too.
  EXPECT_EQ(boolParameterRegistry.size(), 22U);
  EXPECT_EQ(intParameterRegistry.size(), 7U);
  EXPECT_EQ(intComboParameterRegistry.size(), 10U);
  EXPECT_EQ(stringParameterRegistry.size(), 25U);
  EXPECT_EQ(stringControlParameterRegistry.size(), 2U);
  EXPECT_EQ(secretParameterRegistry.size(), 1U);
  // Index 3 is the fourth entry, which pins a position as well as a size. The colon belongs to the
  // stored key.
  EXPECT_EQ(intParameterRegistry[3]->name, "LAST_EPOCH_TIME:");
  EXPECT_TRUE(RT_LICENSE.isSecret());
}

TEST(SettingsTable, KeysAndControlIdsAreUnique) {
  std::set<std::string> keys;
  for (const Parameter* s : lf_allSettings()) {
    SCOPED_TRACE(s->name);
    // insert returns false in second when the key is already in the set, so a duplicate fails at
    // its second owner, which the trace names.
    EXPECT_TRUE(keys.insert(s->name).second);
  }
  std::set<ControlId> ids;
  // Takes the same object twice, once for its name and once for its control, because the two sides
  // are separate base types. Controls are not reachable through lf_allSettings, which hands out
  // plain Parameter pointers.
  const auto addId = [&](const Parameter& owner, const WindowControl& control) {
    SCOPED_TRACE(owner.name);
    EXPECT_TRUE(ids.insert(control.controlId).second);
    // A row must lie strictly between 112 and 392, the top and bottom of the area that the control
    // helpers invalidate, so that their repaint reaches it.
    EXPECT_GT(control.rowY, 112);
    EXPECT_LT(control.rowY, 392);
  };
  for (const auto* s : boolParameterRegistry) addId(*s, *s);
  for (const auto* s : intComboParameterRegistry) addId(*s, *s);
  for (const auto* s : stringControlParameterRegistry) addId(*s, *s);
  addId(AI_PACKAGE_SELECTOR, AI_PACKAGE_SELECTOR);
  addId(DESTINATION, DESTINATION);
  addId(MAX_FIT_FL, MAX_FIT_FL);
  addId(parking_percentage, parking_percentage);
  addId(ALL_INSTALL_PATH, ALL_INSTALL_PATH);
  addId(CALLSIGN_2_OBJECTID, CALLSIGN_2_OBJECTID);
  // Push buttons share the id range with the settings' controls, so they go into the same set; a
  // clash between a button and a combo would fail here.
  for (const PushButton* b : {&nowButton, &reReadButton, &flushStaticButton}) addId(*b, *b);
}

TEST(SettingsTable, DefaultsLieInsideLimitsAndComboListsAscend) {
  for (const auto* s : intParameterRegistry) {
    SCOPED_TRACE(s->name);
    EXPECT_LE(s->minimum, s->defaultValue);
    EXPECT_LE(s->defaultValue, s->maximum);
  }
  // A copy of the registry, so that parking_percentage, which is not registered, can join the same
  // checks without changing the registry itself.
  std::vector<const IntComboParameter*> combos(intComboParameterRegistry.begin(),
                                               intComboParameterRegistry.end());
  combos.push_back(&parking_percentage);
  for (const auto* s : combos) {
    SCOPED_TRACE(s->name);
    // Ascending order is what makes the first and last entries the smallest and largest, which the
    // next two checks compare with the limits.
    EXPECT_TRUE(std::is_sorted(s->allowedValues.begin(), s->allowedValues.end()));
    EXPECT_EQ(s->minimum, s->allowedValues.front());
    EXPECT_EQ(s->maximum, s->allowedValues.back());
    // A default between two entries would lie inside the limits and yet have no line in the combo
    // to select.
    EXPECT_THAT(s->allowedValues, Contains(s->defaultValue));
  }
  EXPECT_TRUE(std::is_sorted(MAX_FIT_FL.allowedValues.begin(), MAX_FIT_FL.allowedValues.end()));
  // Exact comparison works for these floats, since halves and whole numbers of this size have
  // exact binary forms.
  EXPECT_EQ(MAX_FIT_FL.minimum, 0.5F);
  EXPECT_EQ(MAX_FIT_FL.maximum, 24.0F);
  EXPECT_EQ(AR_ABOVE_HEIGHT.allowedValues.size(), 11U);
  EXPECT_EQ(AIRP_HEIGHT.allowedValues.size(), 11U);
  EXPECT_EQ(parking_percentage.allowedValues.size(), 21U);
  for (const StringComboParameter* s : {&AI_PACKAGE_SELECTOR, &SIM_CHOICE}) {
    SCOPED_TRACE(s->name);
    // currentIndex looks up the current value, not the default. This relies on tests that change
    // settings putting them back, as the fixture's destructor does.
    EXPECT_TRUE(s->currentIndex().has_value());
  }
}

TEST_F(SettingsTableTest, DefaultsFileListsEveryRegisteredSettingInOrder) {
  saveParameters(true);
  // The whole text is compared, so a change in order, in a default, in escaping or in white space
  // shows up, not only a missing row.
  EXPECT_EQ(fileText(), fixtureText("defaults.xml"));
}

TEST_F(SettingsTableTest, EveryKeySurvivesSaveAndReload) {
  // A value other than the default, within the limits, for every registered setting.
  for (auto* s : boolParameterRegistry) s->current = !s->defaultValue;
  // Picks the far limit: the maximum, or the minimum if the default already is the maximum. With
  // limits 0 to 10, a default of 4 gives 10 and a default of 10 gives 0. It needs limits that
  // differ.
  for (auto* s : intParameterRegistry) s->current = s->defaultValue == s->maximum ? s->minimum : s->maximum;
  for (auto* s : intComboParameterRegistry)
    s->current = s->defaultValue == s->maximum ? s->minimum : s->maximum;
  // The quote, ampersand and angle bracket must be escaped in XML and é takes two bytes in UTF-8,
  // so both escaping and encoding are tried. The name in front makes values differ, so rows that
  // swap places are noticed.
  for (auto* s : stringParameterRegistry) s->set(s->name + " \"&<é>");
  for (auto* s : stringControlParameterRegistry) s->set(s->name + " value");
  for (auto* s : secretParameterRegistry) s->set("key&secret");
  saveParameters(false);
  // Puts the defaults back in memory, so that the values found after the load can only have come
  // from the file.
  test::resetAllSettings();

  ASSERT_FALSE(loadParameters());
  for (const auto* s : boolParameterRegistry) {
    SCOPED_TRACE(s->name);
    // A bool has just two values, so differing from the default means that exactly the saved value
    // came back.
    EXPECT_NE(s->current, s->defaultValue);
  }
  for (const auto* s : intParameterRegistry) {
    SCOPED_TRACE(s->name);
    EXPECT_NE(s->current, s->defaultValue);
  }
  for (const auto* s : intComboParameterRegistry) {
    SCOPED_TRACE(s->name);
    EXPECT_NE(s->current, s->defaultValue);
  }
  for (const auto* s : stringParameterRegistry) {
    SCOPED_TRACE(s->name);
    EXPECT_EQ(s->value(), s->name + " \"&<é>");
  }
  for (const auto* s : stringControlParameterRegistry) EXPECT_EQ(s->value(), s->name + " value");
  EXPECT_EQ(RT_LICENSE.value(), "key&secret");
}

TEST(SettingsTable, PackageSelectorHoldsTheSixtyFourOrders) {
  // These are the ordered choices of one to four out of four packages: 24 with four names, 24 with
  // three, 12 with two and 4 with one, 64 together. Within the threes and twos, the orders of the
  // same set of names stand next to each other.
  const std::vector<std::string> expected{"AIG, FSLTL, JF, MTL",
                                          "AIG, FSLTL, MTL, JF",
                                          "AIG, JF, FSLTL, MTL",
                                          "AIG, JF, MTL, FSLTL",
                                          "AIG, MTL, FSLTL, JF",
                                          "AIG, MTL, JF, FSLTL",
                                          "FSLTL, AIG, JF, MTL",
                                          "FSLTL, AIG, MTL, JF",
                                          "FSLTL, JF, AIG, MTL",
                                          "FSLTL, JF, MTL, AIG",
                                          "FSLTL, MTL, AIG, JF",
                                          "FSLTL, MTL, JF, AIG",
                                          "JF, AIG, FSLTL, MTL",
                                          "JF, AIG, MTL, FSLTL",
                                          "JF, FSLTL, AIG, MTL",
                                          "JF, FSLTL, MTL, AIG",
                                          "JF, MTL, AIG, FSLTL",
                                          "JF, MTL, FSLTL, AIG",
                                          "MTL, AIG, FSLTL, JF",
                                          "MTL, AIG, JF, FSLTL",
                                          "MTL, FSLTL, AIG, JF",
                                          "MTL, FSLTL, JF, AIG",
                                          "MTL, JF, AIG, FSLTL",
                                          "MTL, JF, FSLTL, AIG",
                                          "AIG, FSLTL, JF",
                                          "AIG, JF, FSLTL",
                                          "FSLTL, AIG, JF",
                                          "FSLTL, JF, AIG",
                                          "JF, AIG, FSLTL",
                                          "JF, FSLTL, AIG",
                                          "AIG, FSLTL, MTL",
                                          "AIG, MTL, FSLTL",
                                          "FSLTL, AIG, MTL",
                                          "FSLTL, MTL, AIG",
                                          "MTL, AIG, FSLTL",
                                          "MTL, FSLTL, AIG",
                                          "AIG, JF, MTL",
                                          "AIG, MTL, JF",
                                          "JF, AIG, MTL",
                                          "JF, MTL, AIG",
                                          "MTL, AIG, JF",
                                          "MTL, JF, AIG",
                                          "FSLTL, JF, MTL",
                                          "FSLTL, MTL, JF",
                                          "JF, FSLTL, MTL",
                                          "JF, MTL, FSLTL",
                                          "MTL, FSLTL, JF",
                                          "MTL, JF, FSLTL",
                                          "AIG, FSLTL",
                                          "FSLTL, AIG",
                                          "AIG, JF",
                                          "JF, AIG",
                                          "AIG, MTL",
                                          "MTL, AIG",
                                          "FSLTL, JF",
                                          "JF, FSLTL",
                                          "FSLTL, MTL",
                                          "MTL, FSLTL",
                                          "JF, MTL",
                                          "MTL, JF",
                                          "AIG",
                                          "FSLTL",
                                          "JF",
                                          "MTL"};
  // Compares positions too, so an order that moves within the list fails even if the list still
  // holds the same texts.
  EXPECT_THAT(AI_PACKAGE_SELECTOR.allowedValues, ElementsAreArray(expected));
}

TEST_F(SettingsTableTest, SetRangeClampsTheSettingButNotTheDerivedValues) {
  // 150 is above the setting's limit and is stored as 100, but the derived values keep the
  // requested number: 150 * 1852 + 10000 = 287800 metres. The combo shows the clamped 100, its
  // entry at index 19.
  gf_setRange(150);
  EXPECT_EQ(RANGE.current, 100);
  EXPECT_EQ(rangeNm, 150.0);
  EXPECT_EQ(rangeMetres, 150 * 1852 + 10000);
  EXPECT_THAT(window_.calls(), ElementsAreArray({"comboSelect 32818 19"}));

  window_.clearCalls();
  gf_setRange(7);
  // 7 lies within the limits, so it is kept although the combo does not offer it. The metres are 7
  // * 1852 = 12964 plus 10000.
  EXPECT_EQ(RANGE.current, 7);
  EXPECT_EQ(rangeMetres, 22964);
  EXPECT_TRUE(window_.calls().empty());                     // 7 is no entry of the list
  EXPECT_FALSE(std::filesystem::exists(parametersFile()));  // not saved
}

TEST_F(SettingsTableTest, RangeValuesStartAtFortyWhateverIsLoaded) {
  EXPECT_EQ(rangeNm, 40.0);
  EXPECT_EQ(rangeMetres, 40 * 1852);
  useFixture("missing_custom_parking.xml");  // RANGE 25
  // Loading fills RANGE but does not go through gf_setRange, so the derived values still stand for
  // 40. Code that needs them to follow a loaded range has to call gf_setRange itself.
  loadParameters();
  EXPECT_EQ(RANGE.current, 25);
  EXPECT_EQ(rangeNm, 40.0);
  EXPECT_EQ(rangeMetres, 40 * 1852);
}

TEST(SettingsTable, CodeToHoursFollowsTheBands) {
  // Mostly pairs of band edges: 38 and 43 both give 21 hours, while 37 already gives 18 and 44
  // gives 24. Codes above or below the usual range stay at the end values, as -5 does with 0.5.
  const std::vector<std::pair<int32_t, float>> cases{
      {47, 24}, {44, 24}, {43, 21}, {38, 21}, {37, 18}, {32, 18},  {31, 15}, {26, 15},  {25, 12},
      {22, 12}, {21, 10}, {20, 10}, {19, 10}, {18, 10}, {17, 9},   {16, 9},  {15, 8},   {14, 8},
      {13, 7},  {12, 7},  {11, 6},  {10, 6},  {9, 5},   {2, 1.5F}, {1, 1},   {0, 0.5F}, {-5, 0.5F}};
  for (const auto& [code, hours] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(gf_codeToHours(code), hours);
  }
  // Runs past both ends of the codes, because hours that are not an entry of the list could not be
  // selected in the combo.
  for (int32_t code = -3; code <= 60; ++code) {
    SCOPED_TRACE(code);
    EXPECT_THAT(MAX_FIT_FL.allowedValues, Contains(gf_codeToHours(code)));
  }
  // Picking an entry stores 2 × hours − 1, whose hours are the entry again.
  for (const float hours : MAX_FIT_FL.allowedValues) {
    SCOPED_TRACE(hours);
    // The ends are 0.5, which gives code 0, and 24, which gives 47, so they just fit the clamp. In
    // between, 21 gives 41, which falls in the band 38 to 43 and returns 21. The results are
    // exact, so no tolerance is needed.
    EXPECT_EQ(gf_codeToHours(std::clamp(static_cast<int32_t>(2 * hours - 1), 0, 47)), hours);
  }
}

TEST_F(SettingsTableTest, StoredMaxFitOfElevenShowsSixHours) {
  // Code 11 is in the band of 10 and 11, which stands for 6 hours. gf_selectHoursCombo writes that
  // into MAX_FIT_FL and selects by position in the list, index 10, not by the code or the hours.
  MAX_FIT.current = 11;
  gf_selectHoursCombo();
  EXPECT_EQ(MAX_FIT_FL.current, 6.0F);
  EXPECT_THAT(window_.calls(), ElementsAreArray({"comboSelect 32854 10"}));
}

}  // namespace
}  // namespace tlx
