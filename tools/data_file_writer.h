// Enciphering in the data-file format that the program deciphers: the project's tool for
// making dbase.enc, airports.enc and AIG-regcodes.enc, and the test fixtures. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "refdata/data_file.h"
#include "refdata/data_key.h"

namespace tlx {

struct DataFileWriteOptions {
  size_t chunkBytes = dataFileChunkBytes;  // other sizes make files the program refuses
  // True: every data chunk is tagged MESSAGE and an empty FINAL chunk follows them.
  bool emptyFinalChunk = false;
};

// The enciphered bytes of the plain text: header, then the chunks, the last tagged FINAL.
std::string gf_encipherDataText(std::string_view plain, const DataFileKey& key,
                                const DataFileWriteOptions& options = {});

// Enciphers the plain text with the data-file key (gf_loadDataFileKey) into the file,
// replacing it. Raises std::runtime_error when the key cannot be loaded or the file written.
void gf_writeDataFile(const std::filesystem::path& path, std::string_view plain);

}  // namespace tlx
