// Log.txt: the program's one log, written from every thread.
//
// Call order: the entry point calls gf_openLogFile once, before anything else logs; until
// then, and for good when it failed, every writer drops its line silently. When a write or
// flush fails (a full disk), later lines are lost; stderr says so once per opened log.
// Every writer holds the log mutex for exactly one line. NEVER CALL A WRITER WHILE
// HOLDING THE LOG MUTEX (there is no way to, by design: it is private to log.cpp).
//
// The formatting overloads check their "{}" placeholders against the arguments at
// compile time: gf_logLine("{} airports read", n).
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tlx {

// Rotates Log.txt's backups, opens Log.txt in the current folder (truncating it) and
// writes the header line. Raises std::runtime_error "Failed to write file Log.txt".
void gf_openLogFile();

// Flushes and closes the log; later lines are dropped. At process end, and in tests.
void gf_closeLogFile();

bool gf_isLogOpen();

void gf_logLine(std::string_view text);          // text + "\n"
void gf_logError(std::string_view text);         // "==> " + text + "\n", flushed
void gf_logAndFlush(std::string_view text);      // text + "\n", flushed
void gf_logIndentedLine(std::string_view text);  // ten blanks + text + "\n"
void gf_flushLog();                              // flush under the log mutex

template <typename... Args>
requires(sizeof...(Args) > 0) void gf_logLine(fmt::format_string<Args...> format, Args&&... args) {
  gf_logLine(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
requires(sizeof...(Args) > 0) void gf_logError(fmt::format_string<Args...> format, Args&&... args) {
  gf_logError(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
requires(sizeof...(Args) > 0) void gf_logAndFlush(fmt::format_string<Args...> format, Args&&... args) {
  gf_logAndFlush(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <typename... Args>
requires(sizeof...(Args) > 0) void gf_logIndentedLine(fmt::format_string<Args...> format, Args&&... args) {
  gf_logIndentedLine(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

// Backup generations (the zeros go before the last dot of the whole path). Up to three:
// "a00.txt" is renamed to "a000.txt", "a0.txt" to "a00.txt", "a.txt" to "a0.txt", so that no
// generation is ever lost to a failed copy. One: "a.txt" is copied to "a0.txt" and stays.
// False when there is no dot or a step failed.
bool gf_saveUpto3GenerationsOf(const std::filesystem::path& path);
bool gf_save1GenerationOf(const std::filesystem::path& path);

// The flights that found no livery, as gf_airlineTypeRegText writes them. Worker thread only.
extern std::unordered_set<std::string> unmatchedLiveryTexts;

// Writes "", "No match found for:", each text, "" (nothing when the list is empty).
void gf_logNoMatchList();
void gf_clearNoMatchList();

}  // namespace tlx
