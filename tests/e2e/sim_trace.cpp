// Reading the emulated simulator's trace file.
#include "tests/e2e/sim_trace.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace tlx::test {
namespace {

// Follows a growing tab-separated file: poll reads the bytes past offset_, joins them to the
// unfinished line in partial_ and hands each complete line to parse. parse splits the line,
// converts its numbers and files the result under the object's id or in malformed_. Objects stay
// between polls, so a POSE can extend an object that an earlier poll created.
std::vector<std::string> lf_fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The whole field as a number ("nan" and "inf" included, so that the checks can see them).
std::optional<double> lf_number(const std::string& field) {
  if (field.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(field.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12x" leaves end at the x and is
  // refused.
  if (*end != '\0') return std::nullopt;
  return value;
}

}  // namespace

SimTrace::SimTrace(std::filesystem::path path) : path_(std::move(path)) {}

void SimTrace::poll() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::error_code error;
  if (std::filesystem::file_size(path_, error) < offset_ && !error) {
    // A new emulator started the file afresh: so does the reading.
    *this = SimTrace(path_);
  }
  in.seekg(static_cast<std::streamoff>(offset_));
  std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Counts the bytes actually read, not the size queried above, because the file may have grown in
  // between.
  offset_ += chunk.size();
  partial_ += chunk;
  size_t start = 0;
  for (size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n', start)) {
    parse(partial_.substr(start, end - start));
    start = end + 1;
  }
  // What stays is the text after the last newline, to be completed by a later poll.
  partial_.erase(0, start);
}

void SimTrace::parse(const std::string& line) {
  ++lines_;
  const std::vector<std::string> fields = lf_fields(line);
  const std::optional<double> time = fields.empty() ? std::nullopt : lf_number(fields[0]);
  const std::optional<double> id = fields.size() > 2 ? lf_number(fields[2]) : std::nullopt;
  if (!time || !id || *id < 0) {
    malformed_.push_back(line);
    return;
  }
  const auto objectId = static_cast<uint32_t>(*id);
  const std::string& kind = fields[1];
  if (kind == "CREATE" && fields.size() == 5) {
    TraceObject& object = objects_[objectId];
    // A repeated CREATE for an id replaces the object, and its earlier poses go with it.
    object = TraceObject{objectId, fields[3], fields[4], *time, false, {}};
    return;
  }
  if (kind == "POSE" && fields.size() == 9) {
    std::optional<double> values[6];
    // All six values are converted before anything is stored, so a bad field never leaves half a
    // pose.
    for (int i = 0; i < 6; ++i) values[i] = lf_number(fields[3 + i]);
    for (const auto& value : values)
      if (!value) {
        malformed_.push_back(line);
        return;
      }
    const auto object = objects_.find(objectId);
    if (object != objects_.end())
      object->second.poses.push_back(
          {*time, *values[0], *values[1], *values[2], *values[3], *values[4], *values[5]});
    return;
  }
  if (kind == "REMOVE" && fields.size() == 3) {
    const auto object = objects_.find(objectId);
    if (object != objects_.end()) object->second.removed = true;
    return;
  }
  // Known but not kept: without this return, EVENT lines would count as malformed.
  if (kind == "EVENT" && fields.size() == 5) return;
  malformed_.push_back(line);
}

}  // namespace tlx::test
