// Test helper: the emulated simulator's trace file (format in platform/simconnect/emulator.h),
// read while the simulator still writes it, as the AI objects it created and their poses.
//
// Call order: construct with the file's path, then poll() as often as wanted: each call reads
// the lines completed since the last one (a line still being written waits for the next).
// A file that became shorter was started afresh: everything read before is dropped.
// One thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tlx::test {

struct TracePose {
  double timeS = 0;  // simulator time
  double lat = 0;
  double lon = 0;
  double altitudeFt = 0;
  double pitchDeg = 0;
  double bankDeg = 0;
  double headingDeg = 0;
};

struct TraceObject {
  uint32_t id = 0;
  std::string title;
  std::string callsign;
  double createdS = 0;
  bool removed = false;
  std::vector<TracePose> poses;  // in trace order
};

class SimTrace {
 public:
  explicit SimTrace(std::filesystem::path path);

  void poll();

  // The objects that a client created (CREATE lines), by id. Poses and removals of objects
  // without a CREATE line (the user's) are not kept.
  const std::map<uint32_t, TraceObject>& objects() const { return objects_; }
  size_t lineCount() const { return lines_; }
  // Lines that do not follow the format, as they were.
  const std::vector<std::string>& malformed() const { return malformed_; }

 private:
  void parse(const std::string& line);

  std::filesystem::path path_;
  std::uintmax_t offset_ = 0;
  std::string partial_;
  size_t lines_ = 0;
  std::map<uint32_t, TraceObject> objects_;
  std::vector<std::string> malformed_;
};

}  // namespace tlx::test
