// Reading the traffic service's live and parked replies with a fast JSON parser: the head
// of a reply (status, rate limit, message) by the rules of the general readers of
// traffic/service_client.h, and each value of its "data" into a ServiceEntry for the line
// parsers. Values, their kinds, which replies are JSON and the order of an object's members
// are those of the general JSON reader: members in the order of their names, the last of a
// repeated name; a reply that is no JSON raises the general reader's error text.
//
// Call order: gf_parseReply (or gf_tryParseReply), then the head and the walks.
// Threads: a ReplyParser serves one thread at a time (the Traffic Reader owns one). THE
// VIEWS OF ITS ENTRIES LAST UNTIL ITS NEXT PARSE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "traffic/entry_reading.h"

namespace tlx {

// The parser, kept from reply to reply so that its buffers are allocated once.
class ReplyParser {
 public:
  ReplyParser();
  ~ReplyParser();
  ReplyParser(const ReplyParser&) = delete;
  ReplyParser& operator=(const ReplyParser&) = delete;

  struct State;
  std::unique_ptr<State> state;
};

// Parses the reply. The bytes' capacity may grow (the parser reads a little past their
// end); their text stays as it is. Raises std::invalid_argument with the general reader's
// text when they are no JSON.
void gf_parseReply(ReplyParser* parser, std::string* bytes);

// The same without an exception: false when the bytes are no JSON.
bool gf_tryParseReply(ReplyParser* parser, std::string* bytes);

// The reply's head, read as jsonStatusOr, jsonRateLimit and jsonStringOr read it.
int32_t gf_replyStatusOr(const ReplyParser& parser, int32_t fallback);
int32_t gf_replyRateLimit(const ReplyParser& parser, std::string_view name);
std::string gf_replyStringOr(const ReplyParser& parser, std::string_view name, std::string_view fallback);

// True when the reply has "data" and it is neither null nor an empty array or object.
bool gf_replyHasData(const ReplyParser& parser);

using EntryCallback = std::function<void(std::string_view memberName)>;

// Every value of "data" (of its member `group` when that is not empty) that holds exactly
// `size` elements (an array of that many, or an object of that many names), in order, into
// *slot; then the callback with its member name (empty in an array).
void gf_forEachDataValue(const ReplyParser& parser, std::string_view group, size_t size, ServiceEntry* slot,
                         const EntryCallback& callback);

// Every member of an object "data" whose value is not empty (null, [] or {}), into *slot;
// then the callback with the member's name.
void gf_forEachDataMember(const ReplyParser& parser, ServiceEntry* slot, const EntryCallback& callback);

// One JSON value alone into the entry; false when the bytes are no JSON.
bool gf_readEntry(ReplyParser* parser, std::string* bytes, ServiceEntry* entry);

}  // namespace tlx
