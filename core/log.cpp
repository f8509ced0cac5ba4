// Log.txt writers, its backup generations and the unmatched-livery list.
#include "core/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>

#include "core/clock_text.h"
#include "core/version.h"
#include "platform/system/clock.h"
#include "platform/system/utf.h"

namespace tlx {

std::unordered_set<std::string> unmatchedLiveryTexts;

namespace {

std::ofstream logStream;
std::mutex logMutex;
bool writeFailureTold = false;  // guarded by logMutex

enum class Flush { No, Yes };

// A stream that failed drops every later line: the log cannot say so itself, so stderr does,
// once per opened log.
void lf_tellWriteFailureLocked() {
  if (logStream.good() || writeFailureTold) return;
  writeFailureTold = true;
  std::fprintf(stderr, "%s: writing Log.txt failed (is the disk full?); later log lines are lost\n", "ORVA");
}

void lf_write(std::string_view prefix, std::string_view text, Flush flush) {
  std::lock_guard lock(logMutex);
  if (!logStream.is_open()) return;
  logStream << prefix << text << '\n';
  if (flush == Flush::Yes) logStream.flush();
  lf_tellWriteFailureLocked();
}

enum class Step { Copy, Rename };

// Copies or renames from onto to when from exists; false (with an error line) on a failure.
// A rename writes no data, so a full disk cannot leave a generation half copied or empty.
bool lf_passOnIfExists(const std::filesystem::path& from, const std::filesystem::path& to, Step step) {
  std::error_code ec;
  // A rename moves a link itself, so it asks about the link, not what it points to.
  const auto status =
      step == Step::Copy ? std::filesystem::status(from, ec) : std::filesystem::symlink_status(from, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    gf_logError("exists({}): {}", gf_pathToUtf8(from), ec.message());
    return false;
  }
  if (!std::filesystem::exists(status)) return true;
  if (step == Step::Copy) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  } else if (std::filesystem::is_directory(status)) {
    ec = std::make_error_code(std::errc::is_a_directory);  // only files are generations
  } else {
    std::filesystem::rename(from, to, ec);
  }
  if (ec) {
    gf_logError("{} {} -> {} failed: {}", step == Step::Copy ? "copy" : "rename", gf_pathToUtf8(from),
                gf_pathToUtf8(to), ec.message());
    return false;
  }
  return true;
}

// The path with `zeros` inserted before its last dot; empty when there is no dot.
std::string lf_generationName(const std::string& text, std::string_view zeros) {
  const auto dot = text.rfind('.');
  if (dot == std::string::npos) return {};
  return text.substr(0, dot) + std::string(zeros) + text.substr(dot);
}

}  // namespace

void gf_openLogFile() {
  const std::filesystem::path path = "Log.txt";
  gf_saveUpto3GenerationsOf(path);
  {
    std::lock_guard lock(logMutex);
    logStream.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!logStream.is_open()) throw std::runtime_error("Failed to write file " + gf_pathToUtf8(path));
    writeFailureTold = false;
  }
  gf_logLine("{} (utc) {} version {} for {}", gf_formatUtcTime(gf_systemNowSeconds()), "ORVA",
             programVersion.toString(), "MSFS 2020/2024");
}

void gf_closeLogFile() {
  std::lock_guard lock(logMutex);
  if (!logStream.is_open()) return;
  logStream.close();
  lf_tellWriteFailureLocked();
}

bool gf_isLogOpen() {
  std::lock_guard lock(logMutex);
  return logStream.is_open();
}

void gf_logLine(std::string_view text) { lf_write({}, text, Flush::No); }
void gf_logError(std::string_view text) { lf_write("==> ", text, Flush::Yes); }
void gf_logAndFlush(std::string_view text) { lf_write({}, text, Flush::Yes); }
void gf_logIndentedLine(std::string_view text) { lf_write("          ", text, Flush::No); }

void gf_flushLog() {
  std::lock_guard lock(logMutex);
  if (!logStream.is_open()) return;
  logStream.flush();
  lf_tellWriteFailureLocked();
}

bool gf_saveUpto3GenerationsOf(const std::filesystem::path& path) {
  const std::string text = gf_pathToUtf8(path);
  if (text.rfind('.') == std::string::npos) {
    gf_logError("gf_saveUpto3GenerationsOf: no dot in filename: {}", text);
    return false;
  }
  const std::filesystem::path first = lf_generationName(text, "0");
  const std::filesystem::path second = lf_generationName(text, "00");
  const std::filesystem::path third = lf_generationName(text, "000");
  // The oldest generation is overwritten first, so every backup moves one place down.
  bool ok = lf_passOnIfExists(second, third, Step::Rename);
  ok = lf_passOnIfExists(first, second, Step::Rename) && ok;
  ok = lf_passOnIfExists(path, first, Step::Rename) && ok;
  return ok;
}

bool gf_save1GenerationOf(const std::filesystem::path& path) {
  const std::string text = gf_pathToUtf8(path);
  if (text.rfind('.') == std::string::npos) {
    gf_logError("gf_save1GenerationOf: no dot in filename: {}", text);
    return false;
  }
  return lf_passOnIfExists(path, lf_generationName(text, "0"), Step::Copy);
}

void gf_logNoMatchList() {
  if (unmatchedLiveryTexts.empty()) return;
  gf_logLine("");
  gf_logLine("No match found for:");
  for (const auto& text : unmatchedLiveryTexts) gf_logLine(text);
  gf_logLine("");
}

void gf_clearNoMatchList() { unmatchedLiveryTexts.clear(); }

}  // namespace tlx
