// processLine: the filters of a live entry, in their order, and what a kept entry yields.
#include "traffic/live_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "core/settings_table.h"
#include "core/traffic_time.h"
#include "engine/park_airport.h"
#include "tests/traffic/parsing_fixture.h"
#include "tools/local_service/traffic_builder.h"

namespace tlx::test {
namespace {

using local_service::gf_liveEntry;
using local_service::LiveEntryFields;
namespace idx = local_service::liveindex;
using nlohmann::json;

// Minus 10 degrees in radians, 10 * pi / 180 = 0.17453..., with the sign turned because a reported
// bank is stored negated. The bank case compares with EXPECT_EQ, so the constant carries full
// double precision.
constexpr double kBank10 = -0.17453292519943295;
// QNH 1013 lies 0.25 hPa under standard pressure: every altitude loses 6.75 ft.
constexpr double kQnh1013Correction = -6.75;

// An airliner on approach, 6 nm north-west of the query position.
LiveEntryFields lf_airborne() {
  // This entry has to pass every filter: the table cases start from it and change only what they
  // test, so a value that broke a filter here would make each "dropped" case pass for the wrong
  // reason. The speed of 170 kt and altitude of 3500 ft keep it clear of the slow-target and
  // ground-snapping rules.
  LiveEntryFields f;
  f.hexid = "484a1b";
  f.lat = 52.40;
  f.lon = 4.70;
  f.track = 181;
  f.altitude = 3500;
  f.groundSpeed = 170;
  f.type = "B738";
  f.registration = "PH-BXA";
  // Given relative to kNow, since the age limits on a report time are measured from there.
  f.time = kNow - 2;
  f.origin = "EGLL";
  f.destination = "EHAM";
  f.callsign = "KLM1234";
  f.verticalRate = -900;
  f.source = "adsb_icao";
  f.airspeed = 165;
  f.bank = 0;
  // -1 stands for no reported heading. The source is an ADS-B one, so any usable value here would
  // be read and would set the heading fields.
  f.trueHeading = -1;
  f.category = "A3";
  return f;
}

// Drives processLine through the shared reader: an entry is put into reader->entry, processLine
// judges it, and a kept one shows up as a new element of reader->liveList. The parse helpers turn
// that side effect into an optional, so a test can ask both whether the entry survived and what it
// became.
class LiveLine : public ParsingTest {
 protected:
  // Parses one entry; the record when it was kept.
  std::optional<LiveTrafficRecord> parse(const json& entry) {
    // The list is not cleared between calls, and a loop of cases fills it further, so "kept" is
    // told by growth against this count and not by the list being non-empty.
    const size_t before = reader->liveList.size();
    readEntry(entry, &reader->entry);
    processLine(reader.get());
    if (reader->liveList.size() == before) return std::nullopt;
    // One entry may add one record at most. The check is non-fatal, so the last record is still
    // returned for the tests that follow it.
    EXPECT_EQ(reader->liveList.size(), before + 1);
    return reader->liveList.back();
  }
  std::optional<LiveTrafficRecord> parse(const LiveEntryFields& fields) {
    return parse(gf_liveEntry(fields));
  }
};

// Baseline for the whole file: the unedited entry is kept and each field lands in its place. When
// this fails, look here first, because the table cases build on the same entry.
TEST_F(LiveLine, AKeptEntryYieldsEveryField) {
  const auto record = parse(lf_airborne());
  // Fatal on purpose, as the lines below dereference the optional.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->hexid, 0x484a1b);
  EXPECT_EQ(record->dataTime, kNow - 2);
  // The entry has values for one callsign and no airline, so both airline and callsign2 stay empty
  // in the record.
  EXPECT_EQ(record->airline, "");
  EXPECT_EQ(record->type, "B738");
  EXPECT_EQ(record->registration, "PH-BXA");
  EXPECT_EQ(record->callsign, "KLM1234");
  EXPECT_EQ(record->callsign2, "");
  EXPECT_EQ(record->origin, "EGLL");
  EXPECT_EQ(record->destination, "EHAM");
  EXPECT_FALSE(record->marked);
  const PositionSample& s = record->sample;
  EXPECT_EQ(s.lat, 52.40);
  EXPECT_EQ(s.lon, 4.70);
  // 3500 - 6.75 = 3493.25 ft. The altitude in the record is the corrected one, and the later
  // height rules and airspeed estimates work on that value too.
  EXPECT_EQ(s.altitude, 3500 + kQnh1013Correction);
  EXPECT_EQ(s.groundSpeed, 170);
  EXPECT_EQ(s.track, 181);
  EXPECT_EQ(s.verticalRate, -900);
  EXPECT_EQ(s.airspeed, 165);
  // The report time goes to the record's dataTime; the sample's own time is still 0 when
  // processLine is done.
  EXPECT_EQ(s.time, 0);
  EXPECT_TRUE(s.airborne);
  EXPECT_FALSE(s.parked);
  EXPECT_FALSE(s.adsbHeading);
  // A reported bank of 0 must read as no bank, just as the heading of -1 must leave trueHeading
  // empty.
  EXPECT_FALSE(s.bank);
  EXPECT_FALSE(s.trueHeading);
}

// One row of the table: how to alter the baseline entry, the surroundings to parse it in and the
// expected outcome. Designated initializers must follow the declaration order, so moving a member
// here means reordering the rows that use it.
struct LiveCase {
  const char* why;
  // Changes the typed fields before the JSON is built. It may be empty, and the loop tests for
  // that before calling it.
  std::function<void(LiveEntryFields*)> edit;
  // Changes the finished JSON, for what the typed fields cannot express, such as a number in place
  // of a text or a JSON null.
  std::function<void(json*)> editJson = {};
  // The default is the value kQnh1013Correction was worked out for. A row with another QNH must
  // not use that constant.
  int32_t qnh = 1013;
  bool parkAirport = false;  // EHAM, with its elevation for the snapping
  // Left empty, the query position is kEham. Set it when the entry lies elsewhere, or the range
  // filter drops it first.
  std::optional<GeoPoint> query = std::nullopt;
  bool kept = true;
  // Runs only on a kept record. Without it a row proves no more than that the entry was kept.
  std::function<void(const LiveTrafficRecord&)> check = {};
};

// On the apron of the park airport.
void lf_onGround(LiveEntryFields* f) {
  // Overwrites position, altitude and speed together, so a row that needs another altitude or
  // speed has to set it after this call.
  f->lat = 52.31;
  f->lon = 4.77;
  f->altitude = kEhamElevation;
  f->groundSpeed = 15;
}

std::function<void(const LiveTrafficRecord&)> lf_altitudeIs(double altitude) {
  // The altitude is captured by value, because the returned function is stored in the table and
  // outlives this call. Checking airborne along with it ties the two together: 0 means on the
  // ground, anything above means flying.
  return [altitude](const LiveTrafficRecord& r) {
    EXPECT_DOUBLE_EQ(r.sample.altitude, altitude);
    EXPECT_EQ(r.sample.airborne, altitude > 0);
  };
}

std::function<void(const LiveTrafficRecord&)> lf_airspeedIs(double airspeed) {
  return [airspeed](const LiveTrafficRecord& r) { EXPECT_EQ(r.sample.airspeed, airspeed); };
}

const std::vector<LiveCase>& lf_liveCases() {
  // Built once on first use and handed out by reference. The order of the rows has no effect on
  // the results, since the loop sets up the surroundings anew for each.
  static const std::vector<LiveCase> cases = {
      // hexid: 24 bits above 10000
      {.why = "hexid 2710 is 10000: dropped", .edit = [](auto* f) { f->hexid = "2710"; }, .kept = false},
      {.why = "hexid 2711 is 10001: kept",
       .edit = [](auto* f) { f->hexid = "2711"; },
       .check = [](const auto& r) { EXPECT_EQ(r.hexid, 10001); }},
      {.why = "hexid read up to the first non-hex character",
       .edit = [](auto* f) { f->hexid = "4ca7b4xyz"; },
       .check = [](const auto& r) { EXPECT_EQ(r.hexid, 0x4CA7B4); }},
      {.why = "upper-case hex digits",
       .edit = [](auto* f) { f->hexid = "4CA7B4"; },
       .check = [](const auto& r) { EXPECT_EQ(r.hexid, 0x4CA7B4); }},
      {.why = "largest 24-bit hexid",
       .edit = [](auto* f) { f->hexid = "ffffff"; },
       .check = [](const auto& r) { EXPECT_EQ(r.hexid, 0xFFFFFF); }},
      {.why = "hexid of 25 bits: dropped", .edit = [](auto* f) { f->hexid = "1000000"; }, .kept = false},
      {.why = "hexid of 32 bits is no negative id: dropped",
       .edit = [](auto* f) { f->hexid = "ffffffff"; },
       .kept = false},
      {.why = "hexid beyond 32 bits: dropped",
       .edit = [](auto* f) { f->hexid = "123456789abc"; },
       .kept = false},
      {.why = "no hex digit: dropped", .edit = [](auto* f) { f->hexid = "xyz"; }, .kept = false},
      {.why = "hexid not a text: dropped",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::hexid] = 4762139; },
       .kept = false},

      // registration
      {.why = "registration of 12 characters: kept",
       .edit = [](auto* f) { f->registration = "ABCDEFGHIJKL"; },
       .check = [](const auto& r) { EXPECT_EQ(r.registration, "ABCDEFGHIJKL"); }},
      {.why = "registration of 13 characters: dropped",
       .edit = [](auto* f) { f->registration = "ABCDEFGHIJKLM"; },
       .kept = false},
      {.why = "registration null is empty",
       .edit = [](auto* f) { f->registration = "null"; },
       .check = [](const auto& r) { EXPECT_EQ(r.registration, ""); }},

      // type and emitter category
      {.why = "type ZZZZ: dropped", .edit = [](auto* f) { f->type = "ZZZZ"; }, .kept = false},
      {.why = "type ZZZZ without category: dropped",
       .edit =
           [](auto* f) {
             // The text "null" is how an absent category arrives. It rescues a GLID entry further
             // down, but not ZZZZ, which is refused whatever the category says.
             f->type = "ZZZZ";
             f->category = "null";
           },
       .kept = false},
      {.why = "type 0: dropped", .edit = [](auto* f) { f->type = "0"; }, .kept = false},
      {.why = "no type: dropped", .edit = [](auto* f) { f->type = ""; }, .kept = false},
      {.why = "glider by type with a category: dropped",
       .edit = [](auto* f) { f->type = "GLID"; },
       .kept = false},
      {.why = "glider by type, category null: kept",
       .edit =
           [](auto* f) {
             // Type GLID is dropped only when a category comes with it; with the text "null", or a
             // JSON null as in the next row, the entry stays.
             f->type = "GLID";
             f->category = "null";
           },
       .check = [](const auto& r) { EXPECT_EQ(r.type, "GLID"); }},
      {.why = "glider by type, category missing: kept",
       .edit = [](auto* f) { f->type = "GLID"; },
       .editJson = [](json* e) { (*e)[idx::category] = nullptr; }},
      {.why = "emitter category B1 (glider): dropped",
       .edit = [](auto* f) { f->category = "B1"; },
       .kept = false},
      {.why = "emitter category C2 (ground obstacle): dropped",
       .edit = [](auto* f) { f->category = "C2"; },
       .kept = false},

      // position and range
      {.why = "near 0,0: dropped",
       .edit =
           [](auto* f) {
             f->lat = 0.00005;
             // The negative longitude makes sure that the closeness to 0 is judged without regard
             // to sign.
             f->lon = -0.00009;
           },
       .kept = false},
      {.why = "latitude 0 with longitude 10 passes the position check",
       .edit =
           [](auto* f) {
             // Only both coordinates near 0 mark a missing position. The query point moves to 0.1
             // degrees north of the entry, which is 6 nm, so that the range filter lets it
             // through.
             f->lat = 0;
             f->lon = 10;
           },
       .query = GeoPoint{0.1, 10}},
      {.why = "latitude beyond 90: dropped", .edit = [](auto* f) { f->lat = 90.5; }, .kept = false},
      {.why = "41 nm away at a range of 40 nm: dropped",
       .edit =
           [](auto* f) {
             // One minute of latitude is one nautical mile, so 41.0 / 60 degrees due south is 41
             // nm. Keeping the longitude equal leaves the distance free of any east-west share.
             f->lat = kEham.latitude - 41.0 / 60;
             f->lon = kEham.longitude;
           },
       .kept = false},
      {.why = "39 nm away at a range of 40 nm: kept",
       .edit =
           [](auto* f) {
             f->lat = kEham.latitude - 39.0 / 60;
             f->lon = kEham.longitude;
           }},

      // true heading from ADS-B
      {.why = "ADS-B heading 0 is 2 pi, and track 0 becomes 360",
       .edit =
           [](auto* f) {
             // A true north heading is stored as a full turn instead of 0, and the track of 0,
             // which counts as missing here, is filled from it as 360.
             f->trueHeading = 0;
             f->track = 0;
           },
       .check =
           [](const auto& r) {
             EXPECT_EQ(r.sample.trueHeading, 6.283185307179586);
             EXPECT_TRUE(r.sample.adsbHeading);
             EXPECT_EQ(r.sample.track, 360);
           }},
      {.why = "ADS-B heading 90 fills track 0",
       .edit =
           [](auto* f) {
             // 90 degrees becomes pi / 2 in the sample, while the track that it fills stays in
             // degrees.
             f->trueHeading = 90;
             f->track = 0;
           },
       .check =
           [](const auto& r) {
             EXPECT_DOUBLE_EQ(*r.sample.trueHeading, std::numbers::pi / 2);
             EXPECT_DOUBLE_EQ(r.sample.track, 90);
           }},
      {.why = "a reported track stays",
       .edit = [](auto* f) { f->trueHeading = 180; },
       .check = [](const auto& r) { EXPECT_EQ(r.sample.track, 181); }},
      {.why = "a heading from another source is not read",
       .edit =
           [](auto* f) {
             // The same heading and track as in the ADS-B row above, so only the source differs.
             // Track 0 stays 0, because there is no heading to fill it from.
             f->source = "mlat";
             f->trueHeading = 0;
             f->track = 0;
           },
       .check =
           [](const auto& r) {
             EXPECT_FALSE(r.sample.trueHeading);
             EXPECT_FALSE(r.sample.adsbHeading);
             EXPECT_EQ(r.sample.track, 0);
           }},
      {.why = "ADS-B heading above 360: dropped",
       .edit = [](auto* f) { f->trueHeading = 360.5; },
       .kept = false},
      {.why = "ADS-B heading 360 is 2 pi",
       .edit = [](auto* f) { f->trueHeading = 360; },
       .check = [](const auto& r) { EXPECT_DOUBLE_EQ(*r.sample.trueHeading, 2 * std::numbers::pi); }},

      // QNH correction, ground snapping, slow targets, ground traffic near the park airport
      {.why = "QNH 1023: 1000 ft at 150 kt becomes 1263.25 ft",
       .edit =
           [](auto* f) {
             // QNH 1023 lies 9.75 hPa over standard pressure, and at 27 ft per hPa that adds
             // 263.25 ft.
             f->altitude = 1000;
             f->groundSpeed = 150;
           },
       .qnh = 1023,
       .check = lf_altitudeIs(1263.25)},
      {.why = "QNH 1003: 200 ft becomes 0, ground traffic without a park airport: dropped",
       .edit = [](auto* f) { f->altitude = 200; },
       .qnh = 1003,
       .kept = false},
      {.why = "QNH 1003: 200 ft becomes 0, on the ground near the park airport",
       .edit =
           [](auto* f) {
             // QNH 1003 takes off 10.25 * 27 = 276.75 ft, so 200 ft turns into -76.75 and is
             // stored as 0. The speed goes up to 150 kt after lf_onGround so that the slow-target
             // rule cannot be what grounds it.
             lf_onGround(f);
             f->altitude = 200;
             f->groundSpeed = 150;
           },
       .qnh = 1003,
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "30 kt at 35000 ft is on the ground; no park airport: dropped",
       .edit =
           [](auto* f) {
             f->altitude = 35000;
             f->groundSpeed = 30;
           },
       .kept = false},
      {.why = "30 kt at 35000 ft is on the ground; within 5 nm of the park airport: kept",
       .edit =
           [](auto* f) {
             // The same height and speed as in the row above; only the place and the park airport
             // differ. A target this slow counts as on the ground at any altitude shown here, and
             // its altitude is set to 0.
             lf_onGround(f);
             f->altitude = 35000;
             f->groundSpeed = 30;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "on the ground 6 nm from the park airport: dropped",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             // 0.1 degrees of latitude is 6 nm, just outside the 5 nm within which ground traffic
             // is kept.
             f->lat = kEham.latitude + 0.1;
             f->lon = kEham.longitude;
           },
       .parkAirport = true,
       .kept = false},
      {.why = "31 ft above the park airport at 100 kt snaps to the ground",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             // Subtracting the correction cancels it out: 26.75 ft reported gives 20 ft corrected.
             // The elevation of the airport is 11 ft below sea level, hence the 31 ft in the row's
             // name. The rows below are worked out the same way.
             f->altitude = 20 - kQnh1013Correction;
             f->groundSpeed = 100;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "42 ft above it at 120 kt snaps",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             f->altitude = 31 - kQnh1013Correction;
             f->groundSpeed = 120;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "43 ft above it at 120 kt flies",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             // 32 + 11 = 43 ft, one foot more than the row above at the same speed, which pins the
             // height limit for 120 kt between the two.
             f->altitude = 32 - kQnh1013Correction;
             f->groundSpeed = 120;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(32)},
      {.why = "30 ft above it at 121 kt flies",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             f->altitude = 19 - kQnh1013Correction;
             // Lower than the 42 ft that snaps at 120 kt, yet one knot faster, so here the speed
             // alone keeps it flying.
             f->groundSpeed = 121;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(19)},
      {.why = "71 ft above it at 70 kt snaps",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             // 60 + 11 = 71 ft. The slower the target, the higher it may be and still snap; the
             // next row goes on to 101 ft at 40 kt.
             f->altitude = 60 - kQnh1013Correction;
             f->groundSpeed = 70;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "101 ft above it at 40 kt snaps",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             f->altitude = 90 - kQnh1013Correction;
             f->groundSpeed = 40;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "111 ft above it at 100 kt flies",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             f->altitude = 100 - kQnh1013Correction;
             f->groundSpeed = 100;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(100)},
      {.why = "below the park airport's elevation snaps",
       .edit =
           [](auto* f) {
             lf_onGround(f);
             f->altitude = 5;
             f->groundSpeed = 150;
           },
       .parkAirport = true,
       .check = lf_altitudeIs(0)},
      {.why = "without a park elevation the reference is -1000 ft: 120 ft at 100 kt flies",
       .edit =
           [](auto* f) {
             // With a reference of -1000 ft the corrected 120 ft counts as 1120 ft up, so the
             // snapping bands near the ground do not apply.
             f->altitude = 120 - kQnh1013Correction;
             f->groundSpeed = 100;
           },
       .check = lf_altitudeIs(120)},

      // callsign
      {.why = "callsign null is empty",
       .edit = [](auto* f) { f->callsign = "null"; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},
      {.why = "a callsign with @ is empty, the registration keeps the line",
       .edit = [](auto* f) { f->callsign = "KLM@12"; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},
      {.why = "a callsign that is no text is empty",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::callsign] = 1234; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, ""); }},
      {.why = "test transmitter ERARMTR0: dropped",
       .edit = [](auto* f) { f->callsign = "ERARMTR0"; },
       .kept = false},
      {.why = "callsign 00000000: dropped", .edit = [](auto* f) { f->callsign = "00000000"; }, .kept = false},
      {.why = "neither callsign nor registration: dropped",
       .edit =
           [](auto* f) {
             // Either name is enough to keep an entry, as the rows around show. It is dropped only
             // when both are empty.
             f->callsign = "null";
             f->registration = "null";
           },
       .kept = false},
      {.why = "a callsign without registration: kept",
       .edit = [](auto* f) { f->registration = "null"; },
       .check = [](const auto& r) { EXPECT_EQ(r.callsign, "KLM1234"); }},

      // bank, airborne only
      {.why = "bank -1 is unknown",
       .edit = [](auto* f) { f->bank = -1; },
       .check = [](const auto& r) { EXPECT_FALSE(r.sample.bank); }},
      {.why = "bank 10 degrees is stored negated in radians",
       .edit = [](auto* f) { f->bank = 10; },
       .check = [](const auto& r) { EXPECT_EQ(r.sample.bank, kBank10); }},
      {.why = "no bank on the ground",
       .edit =
           [](auto* f) {
             // In the air the same 10 degrees would be stored as kBank10, so the empty bank comes
             // from being on the ground.
             lf_onGround(f);
             f->bank = 10;
           },
       .parkAirport = true,
       .check = [](const auto& r) { EXPECT_FALSE(r.sample.bank); }},

      // airspeed
      {.why = "airspeed null at 7000 ft is 250 kt",
       .edit = [](auto* f) { f->altitude = 7000; },
       .editJson = [](json* e) { (*e)[idx::airspeed] = nullptr; },
       .check = lf_airspeedIs(250)},
      {.why = "airspeed 0 is kept", .edit = [](auto* f) { f->airspeed = 0; }, .check = lf_airspeedIs(0)},
      {.why = "airspeed -1 at 2000 ft is 180 kt",
       .edit =
           [](auto* f) {
             // -1 means unknown, and the airspeed is then estimated from the corrected altitude.
             // The correction is cancelled to land on 2000 ft exactly, which still belongs to the
             // 180 kt row; 2001 ft in the next case already gives 220.
             f->airspeed = -1;
             f->altitude = 2000 - kQnh1013Correction;
           },
       .check = lf_airspeedIs(180)},
      {.why = "airspeed -1 just above 2000 ft is 220 kt",
       .edit =
           [](auto* f) {
             f->airspeed = -1;
             f->altitude = 2001 - kQnh1013Correction;
           },
       .check = lf_airspeedIs(220)},
      {.why = "airspeed -1 at 10000 ft is 250 kt",
       .edit =
           [](auto* f) {
             f->airspeed = -1;
             f->altitude = 10000 - kQnh1013Correction;
           },
       .check = lf_airspeedIs(250)},
      {.why = "airspeed -1 at 15000 ft is 350 kt",
       .edit =
           [](auto* f) {
             f->airspeed = -1;
             // No need to cancel the correction here: 14993.25 ft is not at the edge of a row.
             f->altitude = 15000;
           },
       .check = lf_airspeedIs(350)},
      {.why = "airspeed -1 at 35000 ft is 430 kt",
       .edit =
           [](auto* f) {
             f->airspeed = -1;
             f->altitude = 35000;
           },
       .check = lf_airspeedIs(430)},
      {.why = "an airspeed text is unknown",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::airspeed] = "fast"; },
       .check = lf_airspeedIs(220)},
      {.why = "on the ground the table's first row",
       .edit =
           [](auto* f) {
             // The altitude is 0 once the target is grounded, so the estimate falls in the lowest
             // row, 180 kt.
             lf_onGround(f);
             f->airspeed = -1;
           },
       .parkAirport = true,
       .check = lf_airspeedIs(180)},

      // origin and destination
      {.why = "origin and destination null are empty",
       .edit =
           [](auto* f) {
             f->origin = "null";
             f->destination = "null";
           },
       .check =
           [](const auto& r) {
             EXPECT_EQ(r.origin, "");
             EXPECT_EQ(r.destination, "");
           }},

      // report time
      {.why = "14 days old (a time shift): kept", .edit = [](auto* f) { f->time = kNow - 14 * 86400; }},
      {.why = "report time null: dropped",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::time] = nullptr; },
       .kept = false},
      {.why = "report time 16 days old: dropped",
       .edit = [](auto* f) { f->time = kNow - 16 * 86400; },
       .kept = false},
      {.why = "report time 2 days ahead: dropped",
       .edit = [](auto* f) { f->time = kNow + 2 * 86400; },
       .kept = false},
      {.why = "report time NaN: dropped",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::time] = std::numeric_limits<double>::quiet_NaN(); },
       .kept = false},
      {.why = "report time infinite: dropped",
       .edit = {},
       .editJson = [](json* e) { (*e)[idx::time] = std::numeric_limits<double>::infinity(); },
       .kept = false},
  };
  return cases;
}

TEST_F(LiveLine, EachFilterKeepsOrDropsAndYieldsItsValue) {
  for (const LiveCase& c : lf_liveCases()) {
    // Names the row in any failure message, which would otherwise point only at the shared lines
    // below.
    SCOPED_TRACE(c.why);
    LiveEntryFields fields = lf_airborne();
    // Fields first, JSON second: gf_liveEntry builds the entry from the fields, so a JSON edit
    // made earlier would have nothing to act on.
    if (c.edit) c.edit(&fields);
    json entry = gf_liveEntry(fields);
    if (c.editJson) c.editJson(&entry);
    // The reader serves all rows, so QNH, query position and park airport are set every time, also
    // when the row wants the defaults. Otherwise a row would inherit them from the one before.
    reader->qnh = c.qnh;
    reader->queryPosition.set(c.query.value_or(kEham));
    if (c.parkAirport) {
      setParkAirport();
    } else {
      gf_clearActiveParkAirport();
      // Cleared together with the active park airport, because the reader holds the elevation
      // separately and the snapping would go on using it.
      reader->parkElevation.set(std::nullopt);
    }
    const auto record = parse(entry);
    // Fatal, so the first row with the wrong outcome ends the test and the rows after it do not
    // run.
    ASSERT_EQ(record.has_value(), c.kept);
    if (record && c.check) c.check(*record);
  }
}

// Tests the setting on both sides of its limit, first against 0 and then against the park airport.
// Without a park airport the reference is 0 here, unlike the -1000 ft used for snapping.
TEST_F(LiveLine, AirborneOnlyKeepsWhatFliesMoreThan300FeetAboveTheReference) {
  AIRBORNE_ONLY.current = true;
  LiveEntryFields fields = lf_airborne();
  fields.altitude = 300;  // 293.25 ft after the QNH
  EXPECT_FALSE(parse(fields)) << "no park airport: 293.25 ft above 0";
  fields.altitude = 307;
  EXPECT_TRUE(parse(fields)) << "300.25 ft above 0";

  setParkAirport();
  // The same 300 ft that failed above: 293.25 - (-11) = 304.25 ft over the airport, so the lower
  // reference alone lets it pass.
  fields.altitude = 300;
  EXPECT_TRUE(parse(fields)) << "304.25 ft above the park airport";
  // Ground traffic near the park airport is otherwise kept, so this drop is due to the setting.
  lf_onGround(&fields);
  EXPECT_FALSE(parse(fields)) << "on the ground there";
}

TEST_F(LiveLine, ReportTimeIsKeptForDroppedLinesButOnlyWhenUsable) {
  LiveEntryFields fields = lf_airborne();
  // The type gets the line dropped, which shows that the report time is taken before that filter
  // acts.
  fields.type = "ZZZZ";
  fields.time = kNow - 5.5;
  EXPECT_FALSE(parse(fields));
  EXPECT_EQ(reader->lastDataTime, kNow - 5.5);
  EXPECT_EQ(gf_trafficDataTime(), kNow - 5.5);

  // Zero, three days ahead and a huge value: none may replace the last good time, neither in the
  // reader nor in the global one.
  for (const double bad : {0.0, kNow + 3.0 * 86400, 1e300}) {
    fields.time = bad;
    EXPECT_FALSE(parse(fields));
    EXPECT_EQ(reader->lastDataTime, kNow - 5.5);
    EXPECT_EQ(gf_trafficDataTime(), kNow - 5.5);
  }
  // Three bad times in a row give a single message, and it names the first of them, 0. The count
  // is checked fatally since the next line indexes into the list.
  ASSERT_EQ(log.lines().size(), 1u) << "one line for the run";
  EXPECT_EQ(log.lines()[0], "processLine: unusable report time 0, such lines are dropped");
}

TEST_F(LiveLine, PositionAndHeadingDropsAreSilent) {
  LiveEntryFields fields = lf_airborne();
  fields.lat = 0.00005;
  fields.lon = -0.00009;
  EXPECT_FALSE(parse(fields));
  // Starts afresh from the good entry, so that the heading is the only reason for the second drop.
  fields = lf_airborne();
  fields.trueHeading = 400;
  EXPECT_FALSE(parse(fields));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LiveLine, AnUnreadableEntryIsLoggedAndTheNextOneStillParses) {
  EXPECT_FALSE(parse(json::object({{"0", "484a1b"}})));
  const json full = gf_liveEntry(lf_airborne());
  // Copies the first 20 elements, giving an array that is valid JSON but too short.
  const json shortEntry(full.begin(), full.begin() + 20);
  EXPECT_FALSE(parse(shortEntry));
  // The failures before must leave the reader usable: one malformed entry costs only itself, not
  // the rest of the feed.
  EXPECT_TRUE(parse(lf_airborne()));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "processLine: [json.exception.type_error.304] cannot use at() with object");
  // Index 28 appears because it is the first one read that lies past the 20 elements. A change in
  // the order of reading would change this text.
  EXPECT_EQ(lines[1], "processLine: [json.exception.out_of_range.401] array index 28 is out of range");
}

}  // namespace
}  // namespace tlx::test
