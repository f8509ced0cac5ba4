// The working folder every fuzz target runs in, and the helpers the targets share.
//
// Call order: a target's LLVMFuzzerInitialize calls gf_enterFuzzFolder once; its
// LLVMFuzzerTestOneInput may then call the rest. One thread (libFuzzer runs one input at a
// time). Log.txt stays closed, so the parsers' log lines are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tlx {

// Enters a fresh private current folder named after the target (removed at exit) with the
// program's input, output and settings folders, an empty parameters.xml, the clock fixed at
// 2026-03-05 10:29:29 UTC and a small generated aircraft database read.
void gf_enterFuzzFolder(std::string_view target);

// The input as text.
inline std::string_view gf_fuzzText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A multi-parser target's input: the first byte chooses the parser, the rest is what it
// reads. Nothing for an empty input.
struct FuzzChoice {
  uint8_t choice = 0;
  std::string_view text;
};
inline std::optional<FuzzChoice> gf_splitFuzzInput(const uint8_t* data, size_t size) {
  if (size == 0) return std::nullopt;
  return FuzzChoice{data[0], gf_fuzzText(data + 1, size - 1)};
}

// Writes the bytes to the file below the current folder, creating its folders.
void gf_putFuzzFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tlx
