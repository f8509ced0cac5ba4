// Deciphering the downloaded data files, and removing deciphered plain files.
//
// A data file is a libsodium secret stream (XChaCha20-Poly1305): a 24-byte header, then
// chunks of dataFileChunkBytes plain bytes (each 17 bytes longer enciphered), the last one
// (0 to 4096 plain bytes) tagged FINAL. A file that ends before its FINAL chunk is a cut
// download and fails like a damaged one.
//
// Worker thread during start-up; no shared state. Two decipherings into the same plain file
// must not run at the same time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tlx {

inline constexpr size_t dataFileChunkBytes = 4096;

// Deciphers the whole file into memory. Nothing (with the log line "{} exception: {}") when
// it cannot be opened, read or deciphered. Never throws for such a failure.
std::optional<std::string> gf_streamDecryptToText(const std::filesystem::path& encipheredPath);

// Deciphers into a new plain file, readable by its owner only; an existing file or link at
// plainPath is replaced, never written through. True: the plain file holds the text. False:
// the failure was logged and no plain file is left. Never throws for a deciphering failure.
bool gf_streamDecrypt(const std::filesystem::path& encipheredPath, const std::filesystem::path& plainPath);

// Removes the file (or link) when it exists; a failed removal is logged as a warning and
// the caller goes on. Raises std::filesystem::filesystem_error only when the existence
// test itself fails.
void gf_removeFileWarn(const std::filesystem::path& path);

}  // namespace tlx
