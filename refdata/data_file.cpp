// Deciphering of the data files (libsodium secret stream) and removal of plain files.
#include "refdata/data_file.h"

#include <sodium.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"
#include "refdata/data_key.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Both entry points share one path: load the key, open the input, then let lf_decryptFile pull
// chunk after chunk into a sink that appends to a string or writes to a file. Every step below
// them reports failure by throwing, and the entry points turn that into a log line and an empty or
// false result. The key and the open files belong to scoped owners, so a throw releases them too.
constexpr size_t cipherChunkBytes = dataFileChunkBytes + crypto_secretstream_xchacha20poly1305_ABYTES;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The key for one deciphering, wiped on every way out.
struct ScopedKey {
  DataFileKey key{};
  // If loading throws, the destructor does not run; the key is then still zero or already wiped by
  // lf_readKeyFile.
  ScopedKey() { gf_loadDataFileKey(&key); }
  ~ScopedKey() { gf_wipeDataFileKey(&key); }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
};

FilePtr lf_openInput(const fs::path& path) {
  FilePtr in(std::fopen(path.c_str(), "rb"));
  if (!in) throw std::runtime_error("Could not open input file: " + gf_pathToUtf8(path));
  return in;
}

size_t lf_read(std::FILE* in, const fs::path& path, unsigned char* buffer, size_t size) {
  const size_t got = std::fread(buffer, 1, size, in);
  // A short count means either end of file or a read error; telling them apart here keeps a disk
  // fault from being reported as a cut stream.
  if (std::ferror(in)) throw std::runtime_error("Could not read input file: " + gf_pathToUtf8(path));
  return got;
}

// Deciphers the stream and hands each chunk's plain bytes to the sink, in order. Reading
// stops after the FINAL chunk; a stream without one is refused, so a cut download never
// passes as complete.
template <typename Sink>
void lf_decryptFile(const DataFileKey& key, std::FILE* in, const fs::path& path, Sink&& sink) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
  if (lf_read(in, path, header, sizeof header) < sizeof header)
    throw std::runtime_error("Stream header incomplete");
  crypto_secretstream_xchacha20poly1305_state state;
  if (crypto_secretstream_xchacha20poly1305_init_pull(&state, header, key.data()) != 0)
    throw std::runtime_error("Invalid header or key");
  // One read takes one enciphered chunk, so both sizes must match the ones used for enciphering.
  // For 5000 plain bytes the file holds 24 + 4113 + 921 = 5058 bytes: the second read gets 921 and
  // yields 904.
  std::vector<unsigned char> cipher(cipherChunkBytes);
  std::vector<unsigned char> plain(dataFileChunkBytes);
  for (;;) {
    const size_t got = lf_read(in, path, cipher.data(), cipher.size());
    // A cut inside a chunk fails its authentication below, but a cut exactly between two chunks
    // leaves each one valid and shows up only here.
    if (got == 0) throw std::runtime_error("Stream ends before its final chunk");
    unsigned long long plainLength = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), &plainLength, &tag, cipher.data(),
                                                   got, nullptr, 0) != 0)
      throw std::runtime_error("Decryption failed");
    // Earlier chunks have already reached the sink when a later one fails, so a caller must
    // discard its output on a throw.
    sink(plain.data(), static_cast<size_t>(plainLength));
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) break;
  }
  sodium_memzero(&state, sizeof state);
}

}  // namespace

std::optional<std::string> gf_streamDecryptToText(const fs::path& encipheredPath) {
  try {
    const ScopedKey key;
    const FilePtr in = lf_openInput(encipheredPath);
    std::string text;
    std::error_code ec;
    // The enciphered size exceeds the plain size, so appending never has to regrow the text; if
    // the size is unavailable, only this saving is lost.
    if (const auto size = fs::file_size(encipheredPath, ec); !ec) text.reserve(size);
    lf_decryptFile(key.key, in.get(), encipheredPath, [&](const unsigned char* bytes, size_t length) {
      text.append(reinterpret_cast<const char*>(bytes), length);
    });
    return text;
  } catch (const std::exception& e) {
    gf_logLine("{} exception: {}", "gf_streamDecryptToText", e.what());
    return std::nullopt;
  }
}

bool gf_streamDecrypt(const fs::path& encipheredPath, const fs::path& plainPath) {
  // Declared outside the try block so that the handler can still close it.
  FilePtr out;
  try {
    const ScopedKey key;
    const FilePtr in = lf_openInput(encipheredPath);
    gf_removeFileWarn(plainPath);
    out.reset(gf_createPrivateFile(plainPath));
    if (!out) throw std::runtime_error("Could not open output file: " + gf_pathToUtf8(plainPath));
    const auto writeFailed = [&] {
      return std::runtime_error("Could not write output file: " + gf_pathToUtf8(plainPath));
    };
    lf_decryptFile(key.key, in.get(), encipheredPath, [&](const unsigned char* bytes, size_t length) {
      if (std::fwrite(bytes, 1, length, out.get()) != length) throw writeFailed();
    });
    // Buffered bytes may fail to reach the disk only at this point. The owner lets go first,
    // because a stream must not be closed twice even when fclose fails.
    if (std::fclose(out.release()) != 0) throw writeFailed();
    return true;
  } catch (const std::exception& e) {
    gf_logLine("{} exception: {}", "gf_streamDecrypt", e.what());
    // Closed before removal, since Windows may refuse to delete an open file; does nothing when
    // the stream was never opened or already released.
    out.reset();
    gf_removeFileWarn(plainPath);
    return false;
  }
}

void gf_removeFileWarn(const fs::path& path) {
  std::error_code ec;
  // The link itself, not its target: a link at the path is removed, never followed.
  const auto status = fs::symlink_status(path, ec);
  // A path that does not exist may be reported through the error code as well, and that is no
  // failure here.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    throw fs::filesystem_error("gf_removeFileWarn", path, ec);
  if (!fs::exists(status)) return;
  fs::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    gf_logError("Warning: could not remove {}, errorcode: {}", gf_pathToUtf8(path), ec.message());
}

}  // namespace tlx
