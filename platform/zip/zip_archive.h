// Zip archives: reading the entries of an existing archive and writing a new one. libzip
// never leaves this component.
//
// A ZipReader or ZipWriter belongs to one thread at a time; different archives may be used
// on different threads at once. Entry names are returned and taken as the archive stores
// them (UTF-8): a caller that turns a name into a path must check it first, since a name
// may hold "..", an absolute path or a folder part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;  // libzip's archive, kept opaque

namespace tlx {

struct ZipEntry {
  uint64_t index = 0;
  std::string name;   // a folder's name ends in "/"
  uint64_t size = 0;  // uncompressed
  bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

// Result codes of the reads: 0 for success, otherwise a libzip error number or one of these.
constexpr int zipReadOk = 0;
constexpr int zipSinkRefused = -1;  // the sink returned false
constexpr int zipShortEntry = -2;   // the entry ended before its stated size

class ZipReader {
 public:
  // Opens the archive read-only. isOpen() is false when it is missing or not a zip;
  // openError() then says why.
  explicit ZipReader(const std::filesystem::path& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool isOpen() const { return archive_ != nullptr; }
  const std::string& openError() const { return openError_; }

  // Every entry in the archive's order.
  std::vector<ZipEntry> entries() const;

  // The whole content of an entry; none when it cannot be read.
  std::optional<std::string> readAsText(const ZipEntry& entry) const;

  // Hands the content to sink in pieces of at most chunkSize bytes; zipReadOk when all of it
  // was read and taken.
  int readInChunks(const ZipEntry& entry, size_t chunkSize,
                   const std::function<bool(const char* data, size_t size)>& sink) const;

 private:
  std::string openError_;  // before archive_: the open writes into it
  ::zip* archive_ = nullptr;
};

class ZipWriter {
 public:
  // Creates a new archive at path, replacing a file of that name when the archive is
  // closed. isOpen() is false when it cannot be created.
  explicit ZipWriter(const std::filesystem::path& path);
  ~ZipWriter();  // discards an archive that was not closed
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool isOpen() const { return archive_ != nullptr; }
  const std::string& openError() const { return openError_; }

  // Adds bytes under name. The archive reads them only when it is closed: THE BYTES MUST
  // STAY ALIVE AND UNCHANGED UNTIL close() RETURNS. False when the name cannot be added.
  bool addData(std::string_view name, std::string_view bytes);

  // Writes the archive; false when writing failed (the file is then not written).
  bool close();

 private:
  std::string openError_;  // before archive_: the open writes into it
  ::zip* archive_ = nullptr;
};

}  // namespace tlx
