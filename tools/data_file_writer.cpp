// libsodium secret-stream push in data-file chunks.
#include "tools/data_file_writer.h"

#include <sodium.h>

#include <fstream>
#include <stdexcept>

namespace tlx {

std::string gf_encipherDataText(std::string_view plain, const DataFileKey& key,
                                const DataFileWriteOptions& options) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  if (options.chunkBytes == 0) throw std::invalid_argument("chunk size 0");
  std::string out(crypto_secretstream_xchacha20poly1305_HEADERBYTES, '\0');
  crypto_secretstream_xchacha20poly1305_state state;
  crypto_secretstream_xchacha20poly1305_init_push(&state, reinterpret_cast<unsigned char*>(out.data()),
                                                  key.data());
  const auto push = [&](std::string_view chunk, unsigned char tag) {
    const size_t at = out.size();
    out.resize(at + chunk.size() + crypto_secretstream_xchacha20poly1305_ABYTES);
    crypto_secretstream_xchacha20poly1305_push(&state, reinterpret_cast<unsigned char*>(out.data() + at),
                                               nullptr, reinterpret_cast<const unsigned char*>(chunk.data()),
                                               chunk.size(), nullptr, 0, tag);
  };
  constexpr unsigned char messageTag = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
  constexpr unsigned char finalTag = crypto_secretstream_xchacha20poly1305_TAG_FINAL;
  if (options.emptyFinalChunk) {
    for (size_t at = 0; at < plain.size(); at += options.chunkBytes)
      push(plain.substr(at, options.chunkBytes), messageTag);
    push({}, finalTag);
  } else {
    // The empty text still gets its one (empty) FINAL chunk.
    size_t at = 0;
    do {
      const std::string_view chunk = plain.substr(at, options.chunkBytes);
      at += chunk.size();
      push(chunk, at == plain.size() ? finalTag : messageTag);
    } while (at < plain.size());
  }
  sodium_memzero(&state, sizeof state);
  return out;
}

void gf_writeDataFile(const std::filesystem::path& path, std::string_view plain) {
  DataFileKey key;
  gf_loadDataFileKey(&key);
  std::string enciphered;
  try {
    enciphered = gf_encipherDataText(plain, key);
  } catch (...) {
    gf_wipeDataFileKey(&key);
    throw;
  }
  gf_wipeDataFileKey(&key);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(enciphered.data(), static_cast<std::streamsize>(enciphered.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tlx
