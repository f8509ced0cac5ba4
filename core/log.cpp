// Log.txt writers, its backup generations and the unmatched-livery list.
#include "core/log.h"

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

enum class Flush { No, Yes };

void lf_write(std::string_view prefix, std::string_view text, Flush flush) {
  std::lock_guard lock(logMutex);
  if (!logStream.is_open()) return;
  logStream << prefix << text << '\n';
  if (flush == Flush::Yes) logStream.flush();
}

// Copies from onto to when from exists; false (with an error line) on a failure.
bool lf_copyIfExists(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  const auto status = std::filesystem::status(from, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    gf_logError("exists({}): {}", gf_pathToUtf8(from), ec.message());
    return false;
  }
  if (!std::filesystem::exists(status)) return true;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    gf_logError("copy {} -> {} failed: {}", gf_pathToUtf8(from), gf_pathToUtf8(to), ec.message());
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
  }
  gf_logLine("{} (utc) {} version {} for {}", gf_formatUtcTime(gf_systemNowSeconds()), "ORVA",
             programVersion.toString(), "MSFS 2020/2024");
}

void gf_closeLogFile() {
  std::lock_guard lock(logMutex);
  if (logStream.is_open()) logStream.close();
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
  if (logStream.is_open()) logStream.flush();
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
  bool ok = lf_copyIfExists(second, third);
  ok = lf_copyIfExists(first, second) && ok;
  ok = lf_copyIfExists(path, first) && ok;
  return ok;
}

bool gf_save1GenerationOf(const std::filesystem::path& path) {
  const std::string text = gf_pathToUtf8(path);
  if (text.rfind('.') == std::string::npos) {
    gf_logError("gf_save1GenerationOf: no dot in filename: {}", text);
    return false;
  }
  return lf_copyIfExists(path, lf_generationName(text, "0"));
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
