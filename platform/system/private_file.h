// Creating a file that only its owner can read, for deciphered data. Any thread.
#pragma once

#include <cstdio>
#include <filesystem>

namespace tlx {

// Creates the file anew (it must not exist: an existing file or link at the path is refused,
// never followed), readable and writable by the owner only, and opens it for binary
// writing. Null on any failure, with errno set. The caller closes it.
std::FILE* gf_createPrivateFile(const std::filesystem::path& path);

}  // namespace tlx
