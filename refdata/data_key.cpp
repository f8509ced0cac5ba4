// The built-in data-file key and its override by a key file.
#include "refdata/data_key.h"

#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/system/utf.h"

namespace tlx {
namespace {

// The project's own key: the data files it publishes are enciphered with it.
constexpr DataFileKey builtInDataFileKey = {0x79, 0xf1, 0x6a, 0xd0, 0xdb, 0xf7, 0x69, 0x71, 0x81, 0x8d, 0x19,
                                            0x8c, 0x3a, 0x9a, 0x6c, 0x69, 0xc2, 0x36, 0x1c, 0xa6, 0xda, 0xd3,
                                            0xf3, 0x5d, 0x6b, 0x3a, 0x76, 0xb3, 0xa4, 0x0a, 0x75, 0xdc};

void lf_readKeyFile(const std::filesystem::path& path, DataFileKey* key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not open data-file key file " + gf_pathToUtf8(path));
  // A fixed buffer, so that no copy of the key text is left in freed memory.
  std::array<char, 256> text{};
  in.read(text.data(), text.size());
  const std::string_view hex(text.data(), static_cast<size_t>(in.gcount()));
  const auto first = hex.find_first_not_of(" \t\r\n");
  const auto last = hex.find_last_not_of(" \t\r\n");
  const bool sized = first != std::string_view::npos && last - first + 1 == 2 * key->size();
  size_t written = 0;
  const bool parsed = sized &&
                      sodium_hex2bin(key->data(), key->size(), hex.data() + first, last - first + 1, nullptr,
                                     &written, nullptr) == 0 &&
                      written == key->size();
  sodium_memzero(text.data(), text.size());
  if (!parsed) {
    gf_wipeDataFileKey(key);
    throw std::runtime_error("Data-file key file " + gf_pathToUtf8(path) +
                             " holds no key of 64 hexadecimal digits");
  }
}

}  // namespace

void gf_loadDataFileKey(DataFileKey* key) {
  const char* keyFile = std::getenv(dataFileKeyVariable);
  if (keyFile && *keyFile) {
    lf_readKeyFile(keyFile, key);
    return;
  }
  *key = builtInDataFileKey;
}

void gf_wipeDataFileKey(DataFileKey* key) { sodium_memzero(key->data(), key->size()); }

}  // namespace tlx
