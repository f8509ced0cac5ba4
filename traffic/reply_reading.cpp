// The fast reading of live and parked replies: simdjson's DOM, made to read as the general
// JSON reader reads.
#include "traffic/reply_reading.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "traffic/service_client.h"

namespace tlx {

namespace dom = simdjson::dom;

struct ReplyParser::State {
  dom::parser parser;
  dom::element root;
  std::string rewritten;  // a reply whose integers beyond 64 bits were made floating

  // Scratch of the walks over an object's members.
  struct Member {
    std::string_view name;
    size_t order = 0;
    dom::element value;
  };
  std::vector<Member> members;
  std::vector<std::string_view> names;
};

ReplyParser::ReplyParser() : state(std::make_unique<State>()) {}
ReplyParser::~ReplyParser() = default;

namespace {

using State = ReplyParser::State;

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

JsonKind lf_kind(dom::element_type type) {
  switch (type) {
    case dom::element_type::ARRAY:
      return JsonKind::Array;
    case dom::element_type::OBJECT:
      return JsonKind::Object;
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
      return JsonKind::Integer;
    case dom::element_type::DOUBLE:
      return JsonKind::Float;
    case dom::element_type::STRING:
      return JsonKind::String;
    case dom::element_type::BOOL:
      return JsonKind::Boolean;
    case dom::element_type::NULL_VALUE:
      return JsonKind::Null;
  }
  return JsonKind::Null;
}

EntryElement lf_element(dom::element value) {
  EntryElement element;
  element.kind = lf_kind(value.type());
  switch (value.type()) {
    case dom::element_type::INT64:
      element.number = static_cast<double>(int64_t(value));
      break;
    case dom::element_type::UINT64:
      element.number = static_cast<double>(uint64_t(value));
      break;
    case dom::element_type::DOUBLE:
      element.number = double(value);
      break;
    case dom::element_type::STRING:
      element.text = std::string_view(value);
      break;
    default:
      break;
  }
  return element;
}

void lf_fill(dom::element value, ServiceEntry* entry) {
  entry->kind = lf_kind(value.type());
  entry->elements.clear();
  if (entry->kind != JsonKind::Array) return;
  for (const dom::element element : dom::array(value)) entry->elements.push_back(lf_element(element));
}

// The members as the general reader keeps them: by name, the last of a repeated name.
const std::vector<State::Member>& lf_members(State* state, dom::object object) {
  auto& members = state->members;
  members.clear();
  for (const dom::key_value_pair member : object)
    members.push_back({member.key, members.size(), member.value});
  const auto less = [](const State::Member& a, const State::Member& b) {
    return a.name != b.name ? a.name < b.name : a.order < b.order;
  };
  if (!std::is_sorted(members.begin(), members.end(), less)) std::sort(members.begin(), members.end(), less);
  const auto sameName = [](const State::Member& a, const State::Member& b) { return a.name == b.name; };
  // unique keeps the first of a run: reversed, the first is the last.
  std::reverse(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end(), sameName), members.end());
  std::reverse(members.begin(), members.end());
  return members;
}

// The member of that name (the last of a repeated name) of an object value.
bool lf_member(dom::element value, std::string_view name, dom::element* found) {
  if (!value.is_object()) return false;
  bool any = false;
  for (const dom::key_value_pair member : dom::object(value)) {
    if (member.key != name) continue;
    *found = member.value;
    any = true;
  }
  return any;
}

// The number of values as the general reader counts them: distinct names of an object,
// none for null, one for a single value.
size_t lf_size(State* state, dom::element value) {
  switch (value.type()) {
    case dom::element_type::ARRAY:
      return dom::array(value).size();
    case dom::element_type::OBJECT: {
      auto& names = state->names;
      names.clear();
      for (const dom::key_value_pair member : dom::object(value)) names.push_back(member.key);
      std::sort(names.begin(), names.end());
      return static_cast<size_t>(std::unique(names.begin(), names.end()) - names.begin());
    }
    case dom::element_type::NULL_VALUE:
      return 0;
    default:
      return 1;
  }
}

bool lf_isEmpty(dom::element value) {
  switch (value.type()) {
    case dom::element_type::ARRAY:
      return dom::array(value).size() == 0;
    case dom::element_type::OBJECT:
      return dom::object(value).size() == 0;
    case dom::element_type::NULL_VALUE:
      return true;
    default:
      return false;
  }
}

// Room for any nesting a text of this length can hold (the general reader sets no limit),
// and for the text itself.
void lf_makeRoom(dom::parser* parser, size_t length) {
  const size_t depth = std::max<size_t>(simdjson::DEFAULT_MAX_DEPTH, length / 2 + 1);
  if (length <= parser->capacity() && depth <= parser->max_depth()) return;
  // On failure the parse that follows allocates for itself and may refuse a deep reply.
  if (parser->allocate(std::max(length, parser->capacity()), std::max(depth, parser->max_depth())) !=
      simdjson::SUCCESS)
    return;
}

simdjson::error_code lf_parseText(State* state, std::string_view text) {
  lf_makeRoom(&state->parser, text.size());
  return state->parser.parse(text.data(), text.size(), false).get(state->root);
}

bool lf_isDigit(char c) { return c >= '0' && c <= '9'; }

// A character that a number token may hold: one after it continues that token.
bool lf_isNumberCharacter(char c) {
  return lf_isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The integer token at the text's start when it lies beyond both 64-bit ranges: its length.
size_t lf_hugeIntegerLength(std::string_view text) {
  const bool negative = text.starts_with('-');
  size_t end = negative ? 1 : 0;
  while (end < text.size() && lf_isDigit(text[end])) ++end;
  const std::string_view digits = text.substr(negative ? 1 : 0, end - (negative ? 1 : 0));
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return 0;
  if (end < text.size() && (text[end] == '.' || text[end] == 'e' || text[end] == 'E')) return 0;
  const std::string_view largest = negative ? "9223372036854775808" : "18446744073709551615";
  const bool huge = digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
  return huge ? end : 0;
}

// The text with ".0" after every integer beyond 64 bits outside strings: the general reader
// takes such an integer as a floating-point number, simdjson refuses it.
std::string lf_hugeIntegersAsFloats(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 64);
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      out.push_back(c);
      if (c == '\\' && i + 1 < text.size()) {
        out.push_back(text[++i]);
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    const bool startsNumber = (c == '-' || lf_isDigit(c)) && (i == 0 || !lf_isNumberCharacter(text[i - 1]));
    const size_t length = startsNumber ? lf_hugeIntegerLength(text.substr(i)) : 0;
    if (length == 0) {
      out.push_back(c);
      continue;
    }
    out.append(text.substr(i, length)).append(".0");
    i += length - 1;
  }
  return out;
}

// True when the text is JSON as the general reader takes it: a leading byte-order mark is
// skipped, and a NUL byte ends the text.
bool lf_parse(State* state, std::string* bytes) {
  // The parser reads up to SIMDJSON_PADDING bytes past the end: within the capacity.
  bytes->reserve(bytes->size() + simdjson::SIMDJSON_PADDING);
  std::string_view text = *bytes;
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  text = text.substr(0, text.find('\0'));
  const simdjson::error_code error = lf_parseText(state, text);
  if (error == simdjson::SUCCESS) return true;
  if (error != simdjson::NUMBER_ERROR) return false;
  state->rewritten = lf_hugeIntegersAsFloats(text);
  state->rewritten.reserve(state->rewritten.size() + simdjson::SIMDJSON_PADDING);
  return lf_parseText(state, state->rewritten) == simdjson::SUCCESS;
}

template <typename Visit>
void lf_forEachValue(State* state, dom::element container, Visit visit) {
  if (container.is_array()) {
    for (const dom::element value : dom::array(container)) visit(std::string_view(), value);
  } else if (container.is_object()) {
    for (const State::Member& member : lf_members(state, dom::object(container)))
      visit(member.name, member.value);
  }
}

std::optional<int64_t> lf_integerMember(const State& state, std::string_view name) {
  dom::element member;
  if (!lf_member(state.root, name, &member)) return std::nullopt;
  if (member.type() == dom::element_type::UINT64)
    return static_cast<int64_t>(std::min<uint64_t>(uint64_t(member), std::numeric_limits<int64_t>::max()));
  if (member.type() == dom::element_type::INT64) return int64_t(member);
  return std::nullopt;
}

}  // namespace

void gf_parseReply(ReplyParser* parser, std::string* bytes) {
  if (lf_parse(parser->state.get(), bytes)) return;
  // The general reader's own error, as the log has always shown it.
  const nlohmann::json general = nlohmann::json::parse(*bytes);
  throw std::invalid_argument("the reply is no JSON");  // the general reader took it: never seen
}

bool gf_tryParseReply(ReplyParser* parser, std::string* bytes) {
  return lf_parse(parser->state.get(), bytes);
}

int32_t gf_replyStatusOr(const ReplyParser& parser, int32_t fallback) {
  return gf_statusOfInteger(lf_integerMember(*parser.state, "status"), fallback);
}

int32_t gf_replyRateLimit(const ReplyParser& parser, std::string_view name) {
  return gf_rateLimitOfInteger(lf_integerMember(*parser.state, name));
}

std::string gf_replyStringOr(const ReplyParser& parser, std::string_view name, std::string_view fallback) {
  dom::element member;
  if (lf_member(parser.state->root, name, &member) && member.is_string())
    return std::string(std::string_view(member));
  return std::string(fallback);
}

bool gf_replyHasData(const ReplyParser& parser) {
  dom::element data;
  return lf_member(parser.state->root, "data", &data) && !lf_isEmpty(data);
}

void gf_forEachDataValue(const ReplyParser& parser, std::string_view group, size_t size, ServiceEntry* slot,
                         const EntryCallback& callback) {
  State* state = parser.state.get();
  dom::element container;
  if (!lf_member(state->root, "data", &container)) return;
  if (!group.empty() && !lf_member(container, group, &container)) return;
  lf_forEachValue(state, container, [&](std::string_view name, dom::element value) {
    if (lf_size(state, value) != size) return;
    lf_fill(value, slot);
    callback(name);
  });
}

void gf_forEachDataMember(const ReplyParser& parser, ServiceEntry* slot, const EntryCallback& callback) {
  State* state = parser.state.get();
  dom::element data;
  if (!lf_member(state->root, "data", &data) || !data.is_object()) return;
  for (const State::Member& member : lf_members(state, dom::object(data))) {
    if (lf_isEmpty(member.value)) continue;
    lf_fill(member.value, slot);
    callback(member.name);
  }
}

bool gf_readEntry(ReplyParser* parser, std::string* bytes, ServiceEntry* entry) {
  if (!lf_parse(parser->state.get(), bytes)) return false;
  lf_fill(parser->state->root, entry);
  return true;
}

}  // namespace tlx
