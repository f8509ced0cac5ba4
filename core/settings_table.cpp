// The settings table: every setting with its key, default, limits or choices and control, the
// registries in file order, and the derived range and Max fit values.
#include "core/settings_table.h"

#include <algorithm>
#include <limits>

namespace tlx {
namespace {

// first, first + step, ... up to last.
std::vector<int32_t> lf_steps(int32_t first, int32_t last, int32_t step) {
  std::vector<int32_t> values;
  // The step must be above 0 or the loop would not end. The last value is included only when the
  // steps hit it, and a first above last gives an empty list. For 18000, 48000 and 3000 the result
  // is 11 values, 48000 among them.
  for (int32_t value = first; value <= last; value += step) values.push_back(value);
  return values;
}

std::vector<int32_t> lf_joined(std::vector<int32_t> values, std::initializer_list<int32_t> more) {
  // The extra values go behind the steps unsorted, so the caller lists them in the order the combo
  // is to show.
  values.insert(values.end(), more);
  return values;
}

// The ordered selections of one to four package labels: all four labels first, then three,
// two and one; label sets in lexicographic order, and each set's orders in lexicographic order.
std::vector<std::string> lf_packageOrders() {
  // The labels stand in alphabetical order, so permuting their indexes in ascending order also
  // yields the texts in lexicographic order.
  static const std::array<std::string, 4> labels{"AIG", "FSLTL", "JF", "MTL"};
  std::vector<std::string> orders;
  // The count is unsigned, but the loop ends when it reaches 0 and is never lowered further, so it
  // cannot wrap round.
  for (size_t count = labels.size(); count >= 1; --count) {
    // One flag per label marks the chosen set. Starting with the flags at the front gives the
    // largest arrangement, and prev_permutation then steps down through every set: for two labels
    // 1100, 1010, 1001, 0110, 0101, 0011.
    std::vector<bool> chosen(labels.size(), false);
    std::fill(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(count), true);
    do {
      // Filled in ascending order because next_permutation visits every order only when it starts
      // from the smallest.
      std::vector<size_t> order;
      for (size_t i = 0; i < labels.size(); ++i)
        if (chosen[i]) order.push_back(i);
      do {
        std::string text;
        // The separator must match the one in the default of AI_PACKAGE_SELECTOR, so that the
        // default is found among these texts.
        for (const size_t i : order) text += (text.empty() ? "" : ", ") + labels[i];
        orders.push_back(text);
      } while (std::next_permutation(order.begin(), order.end()));
    } while (std::prev_permutation(chosen.begin(), chosen.end()));
  }
  // The list holds 24 + 24 + 12 + 4 = 64 texts, from "AIG, FSLTL, JF, MTL" down to "MTL".
  return orders;
}

}  // namespace

// clang-format off
// Bool registry                                     key                         default  id     row
BoolCheckBoxParameter SIM_TIME                      {"SIM_TIME",                  false, 32861, 259};
BoolCheckBoxParameter KEEP_SIM_TIME_PAR             {"KEEP_SIM_TIME_PAR",         false, 32862, 287};
// While this is on, gf_enableParkingControls keeps PARK_SOFT, WEEK, parking_percentage and
// MAX_FIT_FL disabled.
BoolCheckBoxParameter RT_PARKTRAFFIC_ONLY           {"RT_PARKTRAFFIC_ONLY",       false, 32856, 371};
BoolCheckBoxParameter LIG_AUTOMATIC                 {"LIG_AUTOMATIC",             true,  32799, 147};
BoolCheckBoxParameter COLLISION_USER_AIR            {"COLLISION_USER_AIR",        true,  32833, 287};
BoolCheckBoxParameter COLLISION_USER_GND            {"COLLISION_USER_GND",        true,  32834, 287};
BoolCheckBoxParameter COLLISION_LIVE_PARKED_GND     {"COLLISION_LIVE_PARKED_GND", false, 32835, 287};
BoolCheckBoxParameter ALWAYS_ON_TOP                 {"ALWAYS_ON_TOP",             false, 32771, 147};
BoolCheckBoxParameter SCAN_LIVERIES                 {"SCAN_LIVERIES",             true,  32798, 147};
BoolCheckBoxParameter LIG_PRIORITIZE                {"LIG_PRIORITIZE",            true,  32800, 147};
BoolCheckBoxParameter AIRBORNE_ONLY                 {"AIRBORNE_ONLY",             false, 32821, 231};
BoolCheckBoxParameter SCAN_AIRPORTS                 {"SCAN_AIRPORTS",             true,  32802, 175};
BoolCheckBoxParameter LIGHT_AIRCRAFT                {"LIGHT_AIRCRAFT",            true,  32809, 203};
BoolCheckBoxParameter HELICOPTERS                   {"HELICOPTERS",               true,  32810, 203};
BoolCheckBoxParameter HIGH_PERF_AIRCRAFT            {"HIGH_PERF_AIRCRAFT",        true,  32811, 203};
BoolCheckBoxParameter NAV_LIGHTS_WHILE_PARKED       {"NAV_LIGHTS_WHILE_PARKED",   true,  32776, 175};
BoolCheckBoxParameter AUTO_RANGE                    {"AUTO_RANGE",                true,  32819, 231};
BoolCheckBoxParameter STRAIGHT_PBS_ONLY             {"STRAIGHT_PBS_ONLY",         false, 32855, 315};
BoolCheckBoxParameter PARK_SOFT                     {"PARK_SOFT",                 false, 32852, 371};
BoolCheckBoxParameter WEEK                          {"WEEK",                      false, 32853, 371};
// While this is on, the start and end of a static-parking calculation do not switch the "Now"
// button.
BoolCheckBoxParameter INITIAL_LOAD_ONLY             {"INITIAL_LOAD_ONLY",         false, 32851, 371};
BoolCheckBoxParameter GUID_CHANGES                  {"GUID_CHANGES",              true,  32773, 203};

// Int registry                             key                         default  minimum  maximum
IntParameter CUSTOM_PARKING_PERCENTAGE     {"CUSTOM_PARKING_PERCENTAGE",    -1,      -1,       100};
// Negative positions are allowed because a monitor left of or above the primary one has negative
// desktop coordinates.
IntParameter MAIN_WINDOW_X                 {"MAIN_WINDOW_X",               400,  -30000,     30000};
IntParameter MAIN_WINDOW_Y                 {"MAIN_WINDOW_Y",                20,  -30000,     30000};
// The colon is part of the key; without it the key would be a different one. The maximum is the
// largest int32_t.
IntParameter LAST_EPOCH_TIME               {"LAST_EPOCH_TIME:",              0,       0, 2147483647};
IntParameter HOLDING_THRESHOLD_METERS      {"HOLDING_THRESHOLD_METERS",    250,      10,      4000};
IntParameter MAX_HOLDING_MINUTES           {"MAX_HOLDING_MINUTES",          20,       1,        60};
// Holds a code from 0 to 47, not hours. gf_codeToHours turns the default 47 into 24 hours, which
// agrees with the default of MAX_FIT_FL.
IntParameter MAX_FIT                       {"MAX_FIT",                      47,       0,        47};

// Int combo registry                 key                default  allowed values                                   id     row
IntComboParameter MATCHING_DEPTH     {"MATCHING_DEPTH",      4, {1, 2, 3, 4},                                       32808, 203};
// The choices are unevenly spaced, so a number within the limits, such as 7, need not be one of
// them.
IntComboParameter RANGE              {"RANGE",              40, {2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 25, 30,
                                                                 35, 40, 50, 65, 80, 100},                          32818, 231};
IntComboParameter AR_ABOVE_HEIGHT    {"AR_ABOVE_HEIGHT", 48000, lf_steps(18000, 48000, 3000),                      32820, 231};
IntComboParameter MAX_PARK_SEL       {"MAX_PARK_SEL",      500, {0, 10, 25, 50, 75, 100, 500},                     32848, 315};
IntComboParameter MAX_LIVE_SEL       {"MAX_LIVE_SEL",      500, {0, 10, 25, 50, 75, 100, 500},                     32849, 315};
IntComboParameter AIRP_RANGE         {"AIRP_RANGE",         20, {5, 10, 15, 20, 25, 30},                           32840, 343};
// Nine even steps from 2000 to 18000, then two higher choices; the default is the last of the even
// steps.
IntComboParameter AIRP_HEIGHT        {"AIRP_HEIGHT",     18000, lf_joined(lf_steps(2000, 18000, 2000), {36000, 48000}), 32841, 343};
IntComboParameter TIME_SHIFT_DAYS    {"TIME_SHIFT_DAYS",     0, lf_steps(0, 13, 1),                                32858, 231};
IntComboParameter TIME_SHIFT_HOURS   {"TIME_SHIFT_HOURS",    0, lf_steps(0, 23, 1),                                32859, 259};
IntComboParameter TIME_SHIFT_MINS    {"TIME_SHIFT_MINS",     0, lf_steps(0, 59, 1),                                32860, 287};

// String registry                         key                       default
StringParameter PROGRAM_VERSION           {"PROGRAM_VERSION",          ""};
StringParameter MSFS_INSTALL_PATH         {"MSFS_INSTALL_PATH",        ""};
// The ten folder settings are also reached by number through liveryFolderParameters, so one added
// or removed here needs the same change there and in the string registry.
StringParameter lfolder0                  {"lfolder0",                 ""};
StringParameter lfolder1                  {"lfolder1",                 ""};
StringParameter lfolder2                  {"lfolder2",                 ""};
StringParameter lfolder3                  {"lfolder3",                 ""};
StringParameter lfolder4                  {"lfolder4",                 ""};
StringParameter lfolder5                  {"lfolder5",                 ""};
StringParameter lfolder6                  {"lfolder6",                 ""};
StringParameter lfolder7                  {"lfolder7",                 ""};
StringParameter lfolder8                  {"lfolder8",                 ""};
StringParameter lfolder9                  {"lfolder9",                 ""};
StringParameter AIG_VERSION               {"AIG_VERSION",              ""};
StringParameter DBASE_VERSION             {"DBASE_VERSION",            ""};
StringParameter AIRPORTS_VERSION          {"AIRPORTS_VERSION",         ""};
StringParameter LIV_SCAN_VERSION          {"LIV_SCAN_VERSION",         ""};
StringParameter ADDONS_SCAN_VERSION       {"ADDONS_SCAN_VERSION",      ""};
StringParameter MYSIMADDON24_VERSION      {"MYSIMADDON24_VERSION",     ""};
StringParameter MSFS_2024_INSTALL_PATH    {"MSFS_2024_INSTALL_PATH",   ""};
// The default is the first text lf_packageOrders builds. A changed label or separator there has to
// be followed here.
StringComboParameter AI_PACKAGE_SELECTOR  {"AI_PACKAGE_SELECTOR",      "AIG, FSLTL, JF, MTL", lf_packageOrders(), 32790, 147};
StringEditParameter DESTINATION           {"DESTINATION",              "",                                        32839, 343};
// The hosts of the live-traffic service and of the maker's download site (HTTPS only), and
// the CA bundle that verifies them (empty: the system's store).
StringParameter TRAFFIC_SERVICE_URL       {"TRAFFIC_SERVICE_URL",      "https://localhost:8443"};
StringParameter DOWNLOAD_SITE_URL         {"DOWNLOAD_SITE_URL",        "https://localhost:8443"};
StringParameter CA_BUNDLE                 {"CA_BUNDLE",                ""};
// The maker's address for the zip of unrecognised add-on airports.
StringParameter MAKER_CONTACT             {"MAKER_CONTACT",            "tblo@example.org"};

// String control registry                 key                       default
StringEditParameter BLOCK_CALLSIGN        {"BLOCK_CALLSIGN",           "",                                        32828, 259};
StringComboParameter SIM_CHOICE           {"SIM_CHOICE",               "MSFS 2020", {"MSFS 2020", "MSFS 2024"}, 32789, 119};

// Secret registry
SecretParameter RT_LICENSE                {"RT_LICENSE"};

// In no registry                          key                       default
FloatComboParameter MAX_FIT_FL            {"MAX_FIT_FL",               24.0F, {0.5F, 1, 1.5F, 2, 2.5F, 3, 3.5F, 4, 4.5F, 5, 6, 7, 8, 9,
                                                                               10, 12, 15, 18, 21, 24},      32854, 371};
// Its choices are the 21 multiples of 5 from 0 to 100. It is in no registry, yet its name is among
// learnedSnapshotKeys.
IntComboParameter parking_percentage      {"parking_percentage",       30, lf_steps(0, 100, 5),                  32850, 371};
StringEditParameter ALL_INSTALL_PATH      {"ALL_INSTALL_PATH",         "",                                        32788, 119};
SharedListComboParameter CALLSIGN_2_OBJECTID{"CALLSIGN_2_OBJECTID",    "",
                                             std::make_shared<SharedTextList>(std::vector<std::string>{""}), 32831, 259};

// Defining a setting does not enter it here: code that walks the registry sees only what is
// listed. The sequence is the file order, so a new entry's place matters as well.
const std::vector<BoolCheckBoxParameter*> boolParameterRegistry{
    &SIM_TIME,           &KEEP_SIM_TIME_PAR, &RT_PARKTRAFFIC_ONLY, &LIG_AUTOMATIC,
    &COLLISION_USER_AIR, &COLLISION_USER_GND, &COLLISION_LIVE_PARKED_GND, &ALWAYS_ON_TOP,
    &SCAN_LIVERIES,      &LIG_PRIORITIZE,    &AIRBORNE_ONLY,       &SCAN_AIRPORTS,
    &LIGHT_AIRCRAFT,     &HELICOPTERS,       &HIGH_PERF_AIRCRAFT,  &NAV_LIGHTS_WHILE_PARKED,
    &AUTO_RANGE,         &STRAIGHT_PBS_ONLY, &PARK_SOFT,           &WEEK,
    &INITIAL_LOAD_ONLY,  &GUID_CHANGES};

// MAX_FIT is listed but MAX_FIT_FL is not: the hours are derived from the code by
// gf_selectHoursCombo.
const std::vector<IntParameter*> intParameterRegistry{
    &CUSTOM_PARKING_PERCENTAGE, &MAIN_WINDOW_X,       &MAIN_WINDOW_Y, &LAST_EPOCH_TIME,
    &HOLDING_THRESHOLD_METERS,  &MAX_HOLDING_MINUTES, &MAX_FIT};

const std::vector<IntComboParameter*> intComboParameterRegistry{
    &MATCHING_DEPTH, &RANGE,           &AR_ABOVE_HEIGHT,  &MAX_PARK_SEL,    &MAX_LIVE_SEL,
    &AIRP_RANGE,     &AIRP_HEIGHT,     &TIME_SHIFT_DAYS,  &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS};

// Holds base pointers, so settings with a control of their own, AI_PACKAGE_SELECTOR and
// DESTINATION, can stand among the plain ones.
const std::vector<StringParameter*> stringParameterRegistry{
    &PROGRAM_VERSION, &MSFS_INSTALL_PATH, &lfolder0,         &lfolder1,          &lfolder2,
    &lfolder3,        &lfolder4,          &lfolder5,         &lfolder6,          &lfolder7,
    &lfolder8,        &lfolder9,          &AIG_VERSION,      &DBASE_VERSION,     &AIRPORTS_VERSION,
    &LIV_SCAN_VERSION, &ADDONS_SCAN_VERSION, &MYSIMADDON24_VERSION, &MSFS_2024_INSTALL_PATH,
    &AI_PACKAGE_SELECTOR, &DESTINATION, &TRAFFIC_SERVICE_URL, &DOWNLOAD_SITE_URL, &CA_BUNDLE,
    &MAKER_CONTACT};

// SIM_CHOICE is a combo but fits here because its type converts to StringEditParameter. Neither
// entry is repeated in the string registry.
const std::vector<StringEditParameter*> stringControlParameterRegistry{&BLOCK_CALLSIGN, &SIM_CHOICE};

// The license has a type and a registry of its own, so a walk over the string settings does not
// meet it.
const std::vector<SecretParameter*> secretParameterRegistry{&RT_LICENSE};

// The index equals the digit in the name: element 3 is lfolder3.
const std::array<StringParameter*, 10> liveryFolderParameters{
    &lfolder0, &lfolder1, &lfolder2, &lfolder3, &lfolder4, &lfolder5, &lfolder6, &lfolder7, &lfolder8, &lfolder9};

// The names are copied while the globals are being built, which works because the settings are
// defined above in this same file. Moved above them, this array would read strings not yet
// constructed. The stored code MAX_FIT is used here, not the hours in MAX_FIT_FL.
const std::array<std::string, 9> learnedSnapshotKeys{
    RANGE.name,   AUTO_RANGE.name, INITIAL_LOAD_ONLY.name,   PARK_SOFT.name,   parking_percentage.name,
    MAX_FIT.name, WEEK.name,       RT_PARKTRAFFIC_ONLY.name, MAX_LIVE_SEL.name};
// clang-format on

std::atomic<double> rangeNm{static_cast<double>(RANGE.defaultValue)};
// A nautical mile is 1852 metres, so the default 40 gives 74080. RANGE must be constructed first,
// hence the place below the table.
std::atomic<int32_t> rangeMetres{RANGE.defaultValue * 1852};

void gf_setRange(int32_t nm) {
  // Only the setting is held within its limits; rangeNm and rangeMetres below take the number as
  // given. For 150 the setting becomes 100, while rangeNm is 150 and rangeMetres 150 * 1852 +
  // 10000 = 287800.
  RANGE.current = std::clamp(nm, RANGE.minimum, RANGE.maximum);
  if (const auto index = RANGE.currentIndex()) gf_mainWindow().comboSelectIndex(RANGE.controlId, index);
  rangeNm = nm;
  // Saturated rather than overflowing for a range no caller should pass.
  const int64_t metres = int64_t{nm} * 1852 + 10000;
  // The product was formed in 64 bits, so the clamp sees its true value and the cast to 32 bits
  // cannot lose anything.
  rangeMetres = static_cast<int32_t>(
      std::clamp<int64_t>(metres, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Turns a MAX_FIT code into hours. Codes 0 to 9 map to half-hour steps from 0.5 to 5, and from 10
// on the bands round down to a coarser choice: 43 gives 21 and 44 gives 24. Every result must be
// one of MAX_FIT_FL's allowed values, or gf_selectHoursCombo finds no entry to select.
float gf_codeToHours(int32_t code) {
  struct Band {
    int32_t lowestCode;
    float hours;
  };
  // Codes 20 and 21 (10.5 and 11 hours) take the nearest listed value below, 10: the combo
  // has no 11.
  static constexpr std::array<Band, 10> bands{
      {{44, 24}, {38, 21}, {32, 18}, {26, 15}, {22, 12}, {18, 10}, {16, 9}, {14, 8}, {12, 7}, {10, 6}}};
  // The first band that fits wins, so the bands must run from the highest code down. In ascending
  // order code 47 would stop at the band of 10 and give 6 hours.
  for (const Band& band : bands)
    if (code >= band.lowestCode) return band.hours;
  // Code 1 gives 1 hour, 2 gives 1.5 and 9 gives 5. Dividing as float keeps the half.
  if (code >= 1) return static_cast<float>(code + 1) / 2.0F;
  // Reached by code 0 and by negative codes, which thus give the smallest choice instead of zero
  // or negative hours.
  return 0.5F;
}

// MAX_FIT is the source and MAX_FIT_FL follows it, so this has to run after MAX_FIT changes for
// the two to agree.
void gf_selectHoursCombo() {
  const float hours = gf_codeToHours(MAX_FIT.current);
  MAX_FIT_FL.current = hours;
  const auto& values = MAX_FIT_FL.allowedValues;
  // Comparing floats for equality is sound here, since whole and half hours are exact in binary.
  const auto it = std::find(values.begin(), values.end(), hours);
  // The combo expects the position in the list, not the hours: 24 is the last of 20 values and so
  // has index 19.
  if (it != values.end())
    gf_mainWindow().comboSelectIndex(MAX_FIT_FL.controlId, static_cast<int32_t>(it - values.begin()));
}

void gf_fillCallsignObjectIdCombo() { CALLSIGN_2_OBJECTID.fillComboBox(); }

}  // namespace tlx
