// The working folder every fuzz target runs in, and the helpers the targets share.
//
// Call order: a target's LLVMFuzzerInitialize calls gf_enterFuzzFolder once; its
// LLVMFuzzerTestOneInput may then call the rest. One thread (libFuzzer runs one input at a
// time). Log.txt stays closed, so the parsers' log lines are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// Writes the bytes to the file below the current folder, creating its folders.
void gf_putFuzzFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tlx
