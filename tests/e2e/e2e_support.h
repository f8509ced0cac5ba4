// Test helpers of the end-to-end tests: a file's bytes, a free loopback port, a bounded
// poll. Any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tlx::test {

// The file's bytes; empty when it cannot be read.
std::string gf_readFileText(const std::filesystem::path& path);

// A port that was free a moment ago on loopback.
int gf_freePort();

// Polls until the condition holds or the limit passes; true when it held.
bool gf_waitUntil(std::chrono::seconds limit, const std::function<bool()>& condition);

}  // namespace tlx::test
