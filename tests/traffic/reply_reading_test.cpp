// The reply reader against the general JSON reader, the way the readers used it before:
// from the same bytes the same accept or reject (with the same error text), the same head,
// and the same records and log lines from processLine and processParkedTrafficLine, over
// generated live and parked replies, valid and mangled.
#include "traffic/reply_reading.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "core/traffic_time.h"
#include "tests/traffic/parsing_fixture.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/live_line.h"
#include "traffic/parked_line.h"

namespace tlx::test {
namespace {

using nlohmann::json;
namespace ls = local_service;

// What a reading gave: the error text or the head, then every record and log line.
struct Reading {
  // Set when parsing throws; the other fields then keep their defaults, so two refusals compare
  // equal exactly when their error texts do.
  std::string error;
  int32_t status = 0;
  int32_t rrl = 0;
  std::string message;
  bool hasData = false;
  // Live records first, then parked ones, then the log lines; the comparison depends on that
  // order.
  std::vector<std::string> lines;
};

// Floating-point values print in the shortest form that reads back to the same value, so equal
// texts mean equal numbers and no tolerance creeps in. A missing bank or true heading prints as
// -99.
std::string lf_text(const PositionSample& s) {
  return fmt::format("{} {} {} {} {} {} {} {} {} {} {}", s.lat, s.lon, s.altitude, s.groundSpeed, s.track,
                     s.verticalRate, s.airspeed, s.airborne, s.adsbHeading, s.bank.value_or(-99),
                     s.trueHeading.value_or(-99));
}

// The brackets show where each text begins and ends, so an empty field or a stray blank is visible
// in a failure.
std::string lf_text(const LiveTrafficRecord& r) {
  return fmt::format("live {} {} [{}] [{}] [{}] [{}] [{}] {}", r.hexid, r.dataTime, r.type, r.registration,
                     r.callsign, r.origin, r.destination, lf_text(r.sample));
}

std::string lf_text(const ParkedTrafficRecord& r) {
  return fmt::format("parked {} {} {} {} [{}] [{}] [{}] [{}] [{}]", r.hexid, r.slot, r.lat, r.lon, r.type,
                     r.registration, r.callsign, r.airline, r.stand);
}

// A value of the general reader as the entry the line parsers read (texts view the value).
ServiceEntry lf_plainEntry(const json& value) {
  const auto kind = [](const json& v) {
    if (v.is_array()) return JsonKind::Array;
    if (v.is_object()) return JsonKind::Object;
    if (v.is_string()) return JsonKind::String;
    if (v.is_boolean()) return JsonKind::Boolean;
    // is_number() also holds for floats, so this check has to come first: 7.0 gives Float, while 7
    // falls through to Integer.
    if (v.is_number_float()) return JsonKind::Float;
    if (v.is_number()) return JsonKind::Integer;
    return JsonKind::Null;
  };
  ServiceEntry entry;
  entry.kind = kind(value);
  // Anything but an array carries its kind alone, with no elements.
  if (!value.is_array()) return entry;
  for (const json& element : value) {
    EntryElement plain;
    plain.kind = kind(element);
    if (element.is_number()) plain.number = element.get<double>();
    // get_ref reaches the string inside the value; a temporary copy would be gone before the entry
    // is parsed. In plain() the reply lives until its records are collected.
    if (element.is_string()) plain.text = element.get_ref<const std::string&>();
    entry.elements.push_back(plain);
  }
  return entry;
}

class ReplyReading : public ParsingTest {
 protected:
  // Sets the active airport for the whole test; freshReader() replaces the reader alone and so has
  // to repeat the elevation but not the airport.
  ReplyReading() { setParkAirport(); }

  // A reader as a run starts it: each reading starts from the same filter state.
  void freshReader() {
    reader = std::make_unique<TrafficReader>();
    reader->queryPosition.set(kEham);
    reader->parkElevation.set(kEhamElevation);
    // The data time lives outside the reader, so a new reader alone would let the first reading
    // influence the second.
    gf_setTrafficDataTime(0.0);
  }

  // firstLine is the number of log lines present when the reading began. The log keeps growing
  // over the whole test, so only the lines from there on belong to this reading.
  void collect(Reading* reading, size_t firstLine) {
    for (const LiveTrafficRecord& record : reader->liveList) reading->lines.push_back(lf_text(record));
    for (const ParkedTrafficRecord& record : reader->parkedList) reading->lines.push_back(lf_text(record));
    reader->liveList.clear();
    reader->parkedList.clear();
    const auto lines = log.lines();
    reading->lines.insert(reading->lines.end(), lines.begin() + static_cast<std::ptrdiff_t>(firstLine),
                          lines.end());
  }

  // The readers' walks before: the general reader's values, live (every 48-element value of
  // "data" and of its "buffer_2") or parked (every non-empty member of an object "data").
  Reading plain(const std::string& bytes, bool live) {
    Reading reading;
    freshReader();
    const size_t firstLine = log.lines().size();
    json reply;
    try {
      reply = json::parse(bytes);
    } catch (const std::exception& error) {
      reading.error = error.what();
      return reading;
    }
    // 100 is the fallback for a reply without an integer status; fast() has to pass the same one.
    reading.status = jsonStatusOr(reply, 100);
    reading.rrl = jsonRateLimit(reply, "rrl");
    reading.message = jsonStringOr(reply, "message", "");
    const auto data = reply.is_object() ? reply.find("data") : reply.end();
    // The object check comes first, so the iterator is dereferenced only where it points at a
    // member.
    const bool present = reply.is_object() && data != reply.end();
    // empty() holds for null, [] and {} but not for a text or a number, so "data":"text" counts as
    // having data.
    reading.hasData = present && !data->is_null() && !data->empty();
    if (present && live) {
      const auto parse = [this](const json& values) {
        for (const json& value : values) {
          // size() is 1 for a text or a number and 0 for null, so those drop out here. An object
          // with 48 members would pass, as an entry without elements.
          if (value.size() != 48) continue;
          reader->entry = lf_plainEntry(value);
          processLine(reader.get());
        }
      };
      if (!data->is_null()) parse(*data);
      // The walk over "data" also meets "buffer_2" as an ordinary member, but the generated
      // replies hold at most 11 entries, so it fails the 48 check there and its entries are read
      // once, here.
      const auto buffer = data->find("buffer_2");
      if (buffer != data->end() && !buffer->empty()) parse(*buffer);
    } else if (present && data->is_object()) {
      for (const auto& [name, value] : data->items()) {
        if (value.empty()) continue;
        reader->parkedEntry = lf_plainEntry(value);
        processParkedTrafficLine(reader.get(), name);
      }
    }
    collect(&reading, firstLine);
    return reading;
  }

  // Takes its own copy because the parser is handed a pointer to writable text; the copy stays
  // alive until the records have been collected.
  Reading fast(std::string bytes, bool live) {
    Reading reading;
    freshReader();
    const size_t firstLine = log.lines().size();
    try {
      gf_parseReply(&reader->replyParser, &bytes);
    } catch (const std::exception& error) {
      reading.error = error.what();
      // The variant that does not throw has to refuse the same text.
      EXPECT_FALSE(gf_tryParseReply(&reader->replyParser, &bytes));
      return reading;
    }
    const ReplyParser& reply = reader->replyParser;
    reading.status = gf_replyStatusOr(reply, 100);
    reading.rrl = gf_replyRateLimit(reply, "rrl");
    reading.message = gf_replyStringOr(reply, "message", "");
    reading.hasData = gf_replyHasData(reply);
    if (live) {
      const auto parse = [this](std::string_view) { processLine(reader.get()); };
      // The empty name selects "data" itself. It goes before "buffer_2" as in plain(), since
      // records and log lines are compared in order.
      gf_forEachDataValue(reply, {}, 48, &reader->entry, parse);
      gf_forEachDataValue(reply, "buffer_2", 48, &reader->entry, parse);
    } else {
      gf_forEachDataMember(reply, &reader->parkedEntry,
                           [this](std::string_view name) { processParkedTrafficLine(reader.get(), name); });
    }
    collect(&reading, firstLine);
    return reading;
  }

  void expectSameReading(const std::string& bytes, bool live) {
    SCOPED_TRACE(bytes.substr(0, 300));
    // Both readings use the fixture's one reader in turn; each returns finished texts, so the
    // second cannot disturb the first.
    const Reading expected = plain(bytes, live);
    const Reading actual = fast(bytes, live);
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.rrl, expected.rrl);
    EXPECT_EQ(actual.message, expected.message);
    EXPECT_EQ(actual.hasData, expected.hasData);
    EXPECT_EQ(actual.lines, expected.lines);
  }
};

ls::LiveEntryFields lf_liveFields(std::mt19937* random, int i) {
  ls::LiveEntryFields f = airlinerNearEham("484a1b", "KLM1234");
  f.hexid = ls::gf_hexidText(0x400000 + static_cast<uint32_t>((*random)() % 0x3fffff));
  f.lat += ((*random)() % 200 - 100) * 0.001;
  // One altitude in five is exactly 0, so that entries at that edge turn up regularly.
  f.altitude = (*random)() % 5 == 0 ? 0 : (*random)() % 30000;
  f.groundSpeed = (*random)() % 400;
  f.callsign = (*random)() % 7 == 0 ? "null" : fmt::format("KLM{}", i);
  // One heading in four is 400, outside the 0 to 360 of the other draws; likewise one airspeed in
  // three is -1. Both readers have to treat such values alike.
  f.trueHeading = (*random)() % 4 == 0 ? 400 : (*random)() % 361;
  f.airspeed = (*random)() % 3 == 0 ? -1 : 250.5;
  return f;
}

ls::ParkedEntryFields lf_parkedFields(std::mt19937* random, int i) {
  ls::ParkedEntryFields f;
  f.hexid = ls::gf_hexidText(0x480000 + static_cast<uint32_t>((*random)() % 0x3ffff));
  f.lat = 52.3105 + ((*random)() % 100) * 0.0001;
  f.lon = 4.7619;
  f.stand = fmt::format("D{}", (*random)() % 9);
  f.type = (*random)() % 2 ? "B738" : "A388";
  f.registration = (*random)() % 3 ? "PH-BGA" : "null";
  // Between 3999 s before the fixed clock and half a second after it; about half of the times have
  // a fraction.
  f.time = static_cast<double>(kNow) - ((*random)() % 4000) + ((*random)() % 2 ? 0.5 : 0.0);
  f.callsign = fmt::format("KLM{}", i);
  return f;
}

// A reply of a few entries, one of them now and then not quite an entry.
std::string lf_replyText(std::mt19937* random, bool live) {
  json data = json::object();
  // 0 to 11 entries, so an empty "data" object occurs too.
  const int count = static_cast<int>((*random)() % 12);
  for (int i = 0; i < count; ++i) {
    json entry =
        live ? ls::gf_liveEntry(lf_liveFields(random, i)) : ls::gf_parkedEntry(lf_parkedFields(random, i));
    switch ((*random)() % 8) {
      case 0:
        // Keeps the entry's length but changes the kind of one element, so it passes the length
        // check and reaches the line parser.
        entry[(*random)() % entry.size()] = "text";
        break;
      case 1:
        // One element short: a live entry of 48 drops to 47 and is passed over by both walks.
        entry.erase(entry.size() - 1);
        break;
      case 2:
        entry = json::object({{"0", "484a1b"}});
        break;
      default:
        break;
    }
    // A name drawn twice replaces the earlier entry, so there may be fewer entries than count.
    data[fmt::format("{:06x}", (*random)() % 0xffffff)] = entry;
  }
  json reply = {{"status", 200}, {"rrl", (*random)() % 70000}, {"data", data}};
  if ((*random)() % 6 == 0) reply = {{"status", 406}, {"message", "slow down"}};
  // Replaces the whole member, so the entries are reached through "buffer_2" alone; a 406 reply
  // can gain data this way.
  if (live && (*random)() % 4 == 0) reply["data"] = {{"buffer_2", data}};
  return reply.dump();
}

// Mangles the text the way a broken transfer or an odd service might.
void lf_mangle(std::mt19937* random, std::string* text) {
  const size_t at = text->empty() ? 0 : (*random)() % text->size();
  switch ((*random)() % 10) {
    case 0:
      text->resize(at);  // cut short
      break;
    case 1:
      // Any byte value, including ones that are not valid UTF-8.
      text->insert(at, 1, static_cast<char>((*random)() % 256));
      break;
    case 2:
      text->insert(0, "\xEF\xBB\xBF");  // a byte-order mark
      break;
    case 3:
      // The zero byte is built separately because a literal would end at it and add nothing.
      text->append(std::string(1, '\0') + "junk");
      break;
    case 4:
      // Puts a number too large for a 64-bit integer before a member's value: "status":200 becomes
      // "status":-9223372036854775809,200. The number is read first, and the reply is refused at
      // the 200, where a name belongs.
      if (const size_t colon = text->find(':', at); colon != std::string::npos)
        text->insert(colon + 1,
                     (*random)() % 2 ? "123456789012345678901234567890," : "-9223372036854775809,");
      break;
    case 5:
      text->insert(1, "\"data\":null,\"status\":-3,\"rrl\":1e3,");  // repeated names: the last wins
      break;
    case 6:
      // An escaped high surrogate without its partner is an error even inside a JSON string.
      text->replace(at, std::min<size_t>(3, text->size() - at), "\\ud800");
      break;
    // Valid JSON, but nested 1100 arrays deep.
    case 7:
      *text = std::string(1100, '[') + "1" + std::string(1100, ']');
      break;
    // Draws 8 and 9 both end here, so one overwritten byte is the likeliest damage.
    default:
      (*text)[at] = static_cast<char>((*random)() % 128);
      break;
  }
}

TEST_F(ReplyReading, ValidRepliesGiveTheSameRecordsAndLines) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    std::mt19937 random(seed);
    // Even seeds give live replies and odd ones parked, 75 of each.
    const bool live = seed % 2 == 0;
    expectSameReading(lf_replyText(&random, live), live);
  }
}

TEST_F(ReplyReading, MangledRepliesAreTakenOrRefusedAlike) {
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    std::mt19937 random(seed);
    const bool live = seed % 2 == 0;
    std::string text = lf_replyText(&random, live);
    // The limit is drawn anew on every pass. The first pass always runs, the second if the draw is
    // 1 or 2, the third only if it is 2, and a fourth never: one to three manglings.
    for (uint32_t i = 0; i <= random() % 3; ++i) lf_mangle(&random, &text);
    expectSameReading(text, live);
  }
}

TEST_F(ReplyReading, OddButValidJsonReadsAsTheGeneralReaderReadsIt) {
  const std::string entry = ls::gf_liveEntry(airlinerNearEham("484a1b", "KLM1234")).dump();
  // The explicit length 23 keeps the 8 bytes after the zero byte, which a plain literal would
  // lose. The large statuses are 2^64 and 2^63, one past the unsigned and the signed 64-bit range,
  // and 1e400 overflows a double. The repeated "b" ends as [1], so of its two entries just "a"
  // remains.
  const std::string odd[] = {
      "",
      "   ",
      "\xEF\xBB\xBF{\"status\":200}",
      std::string("{\"status\":200}\0trailing", 23),
      "{\"status\":18446744073709551616}",
      "{\"status\":9223372036854775808,\"rrl\":-5}",
      "{\"status\":200,\"rrl\":1e400}",
      "{\"status\":200,\"data\":{\"b\":" + entry + ",\"a\":" + entry + ",\"b\":[1]}}",
      "{\"status\":200,\"data\":[" + entry + ",7,\"x\",null]}",
      "{\"status\":200,\"data\":\"text\"}",
      "[" + entry + "]",
      std::string(3000, '[') + std::string(3000, ']'),
  };
  // Every text goes through both walks, so each also meets shapes meant for the other.
  for (const std::string& text : odd) {
    expectSameReading(text, true);
    expectSameReading(text, false);
  }
}

}  // namespace
}  // namespace tlx::test
