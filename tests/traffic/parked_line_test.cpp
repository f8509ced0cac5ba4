// processParkedTrafficLine: the rules of a parked entry and what a kept entry yields.
#include "traffic/parked_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/settings_table.h"
#include "engine/park_airport.h"
#include "tests/support/category_switch_off.h"
#include "tests/traffic/parsing_fixture.h"
#include "tools/local_service/scenario.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/reader_hooks.h"

namespace tlx::test {
namespace {

using local_service::gf_parkedEntry;
using local_service::ParkedEntryFields;
namespace idx = local_service::parkedindex;
using nlohmann::json;

// Runs parked entries through processParkedTrafficLine, mostly from a table in which each row
// changes one valid entry and states whether it is kept and with what values. An entry travels
// from ParkedEntryFields to JSON, through readEntry into reader->parkedEntry, and ends as a new
// record in parkedList or as nothing. Settings, the active park airport and the user's stand
// source are global, so the table's loop resets them before each row. Further tests cover
// switched-off categories, unreadable entries and the scenario's parked aircraft.
constexpr double kMidnight = 1772668800;  // 2026-03-05 00:00:00 UTC
// The last second of slot 24. Slots are half hours counted from midnight, so 12:00 starts slot 24,
// and 30 seconds or more count as the next minute: 12:29:29 stays at minute 29, while 12:29:30
// counts as minute 30 and gives slot 25. At the end of the day, 23:59:45 stays in slot 47 and does
// not move on to the next day.
constexpr double kAt122929 = kMidnight + 12 * 3600 + 29 * 60 + 29;

// The valid entry that the tests start from. Its registration is known to the database, which then
// overrides the entry's type and fills in a missing callsign. A test about the entry's own type or
// an emptied callsign therefore has to set the registration to "null" as well, or PH-BGA hides the
// effect.
ParkedEntryFields lf_parked() {
  ParkedEntryFields f;
  f.hexid = "4840d6";
  f.lat = 52.3105;
  f.lon = 4.7619;
  f.stand = "D7";
  f.type = "B738";
  f.registration = "PH-BGA";
  f.time = kNow - 3600;  // 09:29:29
  f.callsign = "KLM1591";
  return f;
}

std::string lf_userOnD7() { return "D7"; }

class ParkedLine : public ParsingTest {
 protected:
  // The member name is passed apart from the entry because the hexid is read from it. Returns a
  // copy of the newest record, which stays valid when later calls grow the list, or nullopt if the
  // list did not grow.
  std::optional<ParkedTrafficRecord> parse(std::string_view member, const json& entry) {
    const size_t before = reader->parkedList.size();
    readEntry(entry, &reader->parkedEntry);
    processParkedTrafficLine(reader.get(), member);
    if (reader->parkedList.size() == before) return std::nullopt;
    return reader->parkedList.back();
  }
  std::optional<ParkedTrafficRecord> parse(const ParkedEntryFields& f) {
    return parse(f.hexid, gf_parkedEntry(f));
  }
};

TEST_F(ParkedLine, AKeptEntryYieldsEveryField) {
  const auto record = parse(lf_parked());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->hexid, 0x4840d6);
  EXPECT_EQ(record->lat, 52.3105);
  EXPECT_EQ(record->lon, 4.7619);
  EXPECT_EQ(record->stand, "D7");
  EXPECT_EQ(record->type, "B738");
  // The airline comes from the registration's database entry, not from the letters of the
  // callsign: the row with a 13-character registration keeps callsign KLM1591 and yields no
  // airline.
  EXPECT_EQ(record->airline, "KLM");
  EXPECT_EQ(record->registration, "PH-BGA");
  EXPECT_EQ(record->callsign, "KLM1591");
  EXPECT_EQ(record->slot, 18);
  EXPECT_EQ(record->origin, "");
  EXPECT_FALSE(record->marked);
}

// One row of the rule table. The loop applies setup, edit and editJson in that order, then parses;
// an empty function is skipped.
struct ParkedCase {
  const char* why;
  std::function<void(ParkedEntryFields*)> edit;
  // Changes the finished JSON, for values that the typed fields cannot express, such as an integer
  // latitude or a number as stand.
  std::function<void(json*)> editJson = {};
  std::function<void()> setup = {};
  bool kept = true;
  // Runs only when a record came back, so it has no effect in a row that expects a drop.
  std::function<void(const ParkedTrafficRecord&)> check = {};
};

// Built once, on the first call. The setup functions in it change global state only when the loop
// calls them, not while the table is built.
const std::vector<ParkedCase>& lf_parkedCases() {
  static const std::vector<ParkedCase> cases = {
      // hexid from the member name
      {.why = "member 2710 is 10000: dropped", .edit = [](auto* f) { f->hexid = "2710"; }, .kept = false},
      {.why = "member 2711: kept",
       .edit = [](auto* f) { f->hexid = "2711"; },
       .check = [](const auto& r) { EXPECT_EQ(r.hexid, 10001); }},
      {.why = "member without hex digit: dropped", .edit = [](auto* f) { f->hexid = "xyz"; }, .kept = false},
      {.why = "member of 25 bits: dropped", .edit = [](auto* f) { f->hexid = "1000000"; }, .kept = false},

      // position: floating-point numbers only
      {.why = "latitude as the integer 52 reads 0, and 0 with longitude 4.7 passes",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::lat] = 52; },
       .check =
           [](const auto& r) {
             // Only 0 for both coordinates drops an entry, so a single integer coordinate does
             // not.
             EXPECT_EQ(r.lat, 0);
             EXPECT_EQ(r.lon, 4.7619);
           }},
      {.why = "latitude and longitude as integers read 0, 0: dropped",
       .edit = {},
       .editJson =
           [](json* e) {
             (*e)[idx::lat] = 52;
             (*e)[idx::lon] = 4;
           },
       .kept = false},
      {.why = "longitude beyond 180: dropped", .edit = [](auto* f) { f->lon = 180.5; }, .kept = false},

      // type substitutions and the registration database
      {.why = "A380 becomes A388",
       .edit =
           [](auto* f) {
             f->type = "A380";
             // With PH-BGA left in place, the database would set B738 and the substitution would
             // not show.
             f->registration = "null";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.type, "A388"); }},
      {.why = "B747 becomes B744",
       .edit =
           [](auto* f) {
             f->type = "B747";
             f->registration = "null";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.type, "B744"); }},
      {.why = "a known registration sets airline and type, whatever the entry says",
       .edit = [](auto* f) { f->registration = "F-HTYA"; },
       .check =
           [](const auto& r) {
             // The entry itself says B738, so A359 can only come from the database.
             EXPECT_EQ(r.type, "A359");
             EXPECT_EQ(r.airline, "AFR");
           }},
      {.why = "the operator replaces the airline",
       .edit = [](auto* f) { f->registration = "9H-AEK"; },
       .check =
           [](const auto& r) {
             EXPECT_EQ(r.airline, "EZY");
             EXPECT_EQ(r.type, "A320");
           }},
      {.why = "a registration without hyphen is found by its variant and kept as written",
       .edit =
           [](auto* f) {
             f->registration = "PHBGA";
             // Type 0 alone would drop the entry, so being kept proves that PHBGA was found as
             // PH-BGA and supplied B738.
             f->type = "0";
           },
       .check =
           [](const auto& r) {
             EXPECT_EQ(r.registration, "PHBGA");
             EXPECT_EQ(r.type, "B738");
           }},
      {.why = "a registration of 13 characters is empty",
       .edit = [](auto* f) { f->registration = "ABCDEFGHIJKLM"; },
       .check =
           [](const auto& r) {
             // The overlong text is emptied but does not drop the entry, since the entry's own
             // type B738 is still usable.
             EXPECT_EQ(r.registration, "");
             EXPECT_EQ(r.airline, "");
           }},
      {.why = "a callsign that is a known registration fills the registration",
       .edit =
           [](auto* f) {
             f->registration = "null";
             f->callsign = "PH-BQA";
             // ZZZZ makes the row depend on the order of steps: the callsign has to be looked up
             // as a registration before the type is judged, or the entry would be dropped.
             f->type = "ZZZZ";
           },
       .check =
           [](const auto& r) {
             EXPECT_EQ(r.registration, "PH-BQA");
             EXPECT_EQ(r.type, "B772");
             EXPECT_EQ(r.airline, "KLM");
           }},
      {.why = "without callsign, a found registration is the callsign",
       .edit = [](auto* f) { f->callsign = "null"; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, "PH-BGA"); }},
      {.why = "without callsign, an unknown registration leaves it empty",
       .edit =
           [](auto* f) {
             f->callsign = "null";
             // Only a registration found in the database may stand in for the callsign. The entry
             // is still kept, because its own type B738 is valid.
             f->registration = "PH-XYZ";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},
      {.why = "type ZZZZ with a known registration: the database's type",
       .edit = [](auto* f) { f->type = "ZZZZ"; },
       .check = [](const auto& r) { EXPECT_EQ(r.type, "B738"); }},
      {.why = "type ZZZZ otherwise: dropped",
       .edit =
           [](auto* f) {
             f->type = "ZZZZ";
             f->registration = "null";
           },
       .kept = false},
      {.why = "type 0 otherwise: dropped",
       .edit =
           [](auto* f) {
             f->type = "0";
             f->registration = "null";
           },
       .kept = false},
      {.why = "a type the database does not know: dropped",
       .edit =
           [](auto* f) {
             f->type = "B763";
             f->registration = "null";
           },
       .kept = false},

      // callsign
      {.why = "callsign AB000001 is empty",
       .edit =
           [](auto* f) {
             f->callsign = "AB000001";
             // Without this, the emptied callsign would be filled again with PH-BGA, as in the row
             // without a callsign. The other rows that expect an empty callsign clear the
             // registration for the same reason.
             f->registration = "null";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},
      {.why = "a leading dot is removed",
       .edit = [](auto* f) { f->callsign = ".KLM123"; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, "KLM123"); }},
      {.why = "a callsign of 9 characters is empty",
       .edit =
           [](auto* f) {
             f->callsign = "KLM123456";
             // Nine characters is the first length that is refused; the next row has eight and
             // stays whole.
             f->registration = "null";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},
      {.why = "a callsign of 8 characters stays",
       .edit = [](auto* f) { f->callsign = "KLM12345"; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, "KLM12345"); }},
      {.why = "a callsign with @ is empty",
       .edit =
           [](auto* f) {
             f->callsign = "KL@M1";
             f->registration = "null";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},

      // enabled categories
      {.why = "Light with LIGHT_AIRCRAFT off: dropped",
       .edit =
           [](auto* f) {
             f->type = "C172";
             f->registration = "null";
           },
       .setup = [] { LIGHT_AIRCRAFT.current = false; },
       .kept = false},
      {.why = "Light with LIGHT_AIRCRAFT on: kept",
       .edit =
           [](auto* f) {
             // No setup is needed, because the loop switches the three category settings on before
             // each row.
             f->type = "C172";
             f->registration = "null";
           }},
      {.why = "Rotorcraft with HELICOPTERS off: dropped",
       .edit =
           [](auto* f) {
             f->type = "EC35";
             f->registration = "null";
           },
       .setup = [] { HELICOPTERS.current = false; },
       .kept = false},
      {.why = "HighPerf with HIGH_PERF_AIRCRAFT off: dropped",
       .edit =
           [](auto* f) {
             f->type = "F16";
             f->registration = "null";
           },
       .setup = [] { HIGH_PERF_AIRCRAFT.current = false; },
       .kept = false},
      {.why = "Heavy, Large and Buzjets are always kept",
       .edit =
           [](auto* f) {
             // C56X stands for the whole group here; with the three settings off, no switch is
             // left on that could explain its being kept.
             f->type = "C56X";
             f->registration = "null";
           },
       .setup =
           [] {
             LIGHT_AIRCRAFT.current = false;
             HELICOPTERS.current = false;
             HIGH_PERF_AIRCRAFT.current = false;
           }},

      // stand
      {.why = "a stand that is no text: dropped",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::stand] = 7; },
       .kept = false},
      {.why = "an unnamed stand is kept while no stand is excluded",
       .edit = [](auto* f) { f->stand = ""; },
       .check = [](const auto& r) { EXPECT_EQ(r.stand, ""); }},
      {.why = "on the park airport's reserved stand: dropped",
       .edit = {},
       .setup = [] { gf_setActiveParkAirport({.code = "EHAM", .reservedStand = "D7"}); },
       .kept = false},
      {.why = "another reserved stand: kept",
       .edit = {},
       .setup = [] { gf_setActiveParkAirport({.code = "EHAM", .reservedStand = "D8"}); }},
      {.why = "on the user's stand: dropped",
       .edit = {},
       .setup = [] { gf_setUserStandNameSource(&lf_userOnD7); },
       .kept = false},

      // half-hour slot of the report time
      {.why = "12:29:29 is slot 24",
       .edit = [](auto* f) { f->time = kAt122929; },
       .check = [](const auto& r) { EXPECT_EQ(r.slot, 24); }},
      {.why = "12:29:30 is slot 25",
       .edit = [](auto* f) { f->time = kAt122929 + 1; },
       .check = [](const auto& r) { EXPECT_EQ(r.slot, 25); }},
      {.why = "12:29:29.6 rounds to slot 25",
       .edit = [](auto* f) { f->time = kAt122929 + 0.6; },
       .check = [](const auto& r) { EXPECT_EQ(r.slot, 25); }},
      {.why = "12:29:29.4 rounds to slot 24",
       .edit = [](auto* f) { f->time = kAt122929 + 0.4; },
       .check = [](const auto& r) { EXPECT_EQ(r.slot, 24); }},
      {.why = "23:59:45 is slot 47",
       .edit = [](auto* f) { f->time = kMidnight + 86385; },
       .check = [](const auto& r) { EXPECT_EQ(r.slot, 47); }},
      {.why = "a time with no calendar date is slot -1",
       .edit = [](auto* f) { f->time = 1e300; },
       .check = [](const auto& r) { EXPECT_EQ(r.slot, -1); }},
  };
  return cases;
}

TEST_F(ParkedLine, EachRuleKeepsOrDropsAndYieldsItsValue) {
  for (const ParkedCase& c : lf_parkedCases()) {
    SCOPED_TRACE(c.why);
    // A row's setup is not undone afterwards, so everything a setup can change is reset here and
    // the result does not depend on the order of rows.
    LIGHT_AIRCRAFT.current = true;
    HELICOPTERS.current = true;
    HIGH_PERF_AIRCRAFT.current = true;
    // The entries are on stand D7, so a reserved D7 or the user's stand left over from an earlier
    // row would drop the later ones.
    gf_clearActiveParkAirport();
    gf_setUserStandNameSource(nullptr);
    // Has to follow the resets, which would otherwise wipe out what the row sets.
    if (c.setup) c.setup();
    ParkedEntryFields fields = lf_parked();
    if (c.edit) c.edit(&fields);
    json entry = gf_parkedEntry(fields);
    if (c.editJson) c.editJson(&entry);
    // Uses the hexid after the edit, since the rows on member names change exactly that field.
    const auto record = parse(fields.hexid, entry);
    // A mismatch ends the test at this row, so later rows go unchecked; the trace above names the
    // row that failed.
    ASSERT_EQ(record.has_value(), c.kept);
    if (record && c.check) c.check(*record);
  }
  EXPECT_TRUE(log.lines().empty()) << "every drop of the table is silent";
}

TEST_F(ParkedLine, ACategorySwitchedOffForLackOfLiveriesIsDroppedThoughItsSettingIsOn) {
  ParkedEntryFields light = lf_parked();
  light.type = "C172";
  // Keeps the database from replacing C172 with the airliner type of PH-BGA.
  light.registration = "null";
  {
    // The switch-off lasts as long as this object, so the inner block decides when the category
    // comes back.
    const ScopedCategorySwitchOff lightOff(AircraftCategory::Light);
    // Shows that the setting is still on, so the drop below can only come from the switch-off.
    ASSERT_TRUE(LIGHT_AIRCRAFT.current);
    EXPECT_FALSE(parse(light));
    EXPECT_TRUE(parse(lf_parked())) << "an airliner all the same";
  }
  EXPECT_TRUE(parse(light)) << "the switch-off forgotten";
}

TEST_F(ParkedLine, AnUnreadableEntryIsAnErrorLineAndTheNextOneStillParses) {
  json entry = gf_parkedEntry(lf_parked());
  // The right digits but as text: the number is not converted, and reading it raises an error.
  entry[idx::time] = "1772706569";
  EXPECT_FALSE(parse("4840d6", entry));
  // An object cannot be read by index, so this fails in another way than the wrong type above.
  // Both errors end as log lines and do not reach the caller; parse merely sees a list that did
  // not grow.
  EXPECT_FALSE(parse("4840d6", json::object()));
  EXPECT_TRUE(parse(lf_parked()));
  // The part after the function name is the JSON library's own message, so a change of its wording
  // there breaks this comparison.
  EXPECT_EQ(
      log.lines(),
      (std::vector<std::string>{
          "==> processParkedTrafficLine: [json.exception.type_error.302] type must be number, but is string",
          "==> processParkedTrafficLine: [json.exception.type_error.304] cannot use at() with object",
      }));
}

// The local service's parked aircraft at Amsterdam, as it writes them.
TEST_F(ParkedLine, ScenarioEntriesFromTheLocalService) {
  const local_service::Scenario scenario = local_service::gf_exampleScenario(static_cast<double>(kNow));
  for (const auto& parked : scenario.parked) {
    // The values are matched by position, so their order has to follow that of the fields. The
    // scenario gives the age of a report, which is turned into a time by subtracting it from kNow.
    ParkedEntryFields fields{parked.hexid,
                             parked.lat,
                             parked.lon,
                             parked.stand,
                             parked.type,
                             parked.registration,
                             kNow - parked.reportedSecondsAgo,
                             parked.callsign};
    EXPECT_TRUE(parse(fields)) << parked.hexid;
  }
  // Guards the access by index below, and shows that each parked aircraft of the scenario gave one
  // record.
  ASSERT_EQ(reader->parkedList.size(), 4u);
  const ParkedTrafficRecord& noCallsign = reader->parkedList[2];
  // The scenario's entry has no callsign, so the registration found in the database takes its
  // place.
  EXPECT_EQ(noCallsign.callsign, "9H-AEK");
  EXPECT_EQ(noCallsign.airline, "EZY");
  EXPECT_EQ(noCallsign.stand, "C9");
  // Reported 20 minutes before kNow, which is 10:29:29. Hour 10 gives 2 * 10 = 20, and minute 9
  // lies in the first half hour, so nothing is added.
  EXPECT_EQ(noCallsign.slot, 20);  // 10:09:29
}

}  // namespace
}  // namespace tlx::test
