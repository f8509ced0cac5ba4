// The zip archives on libzip.
#include "platform/zip/zip_archive.h"

#include <zip.h>

#include <vector>

namespace tlx {
namespace {

std::string lf_openErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // Copied into a string of our own, since zip_error_fini frees the text that libzip made.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

::zip* lf_open(const std::filesystem::path& path, int flags, std::string* error) {
  int code = 0;
  ::zip* archive = zip_open(path.c_str(), flags, &code);
  if (!archive) *error = lf_openErrorText(code);
  return archive;
}

}  // namespace

// ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive that fails them does not
// open at all.
ZipReader::ZipReader(const std::filesystem::path& path)
    : archive_(lf_open(path, ZIP_RDONLY | ZIP_CHECKCONS, &openError_)) {}

ZipReader::~ZipReader() {
  if (archive_) zip_discard(archive_);
}

std::vector<ZipEntry> ZipReader::entries() const {
  std::vector<ZipEntry> list;
  if (!archive_) return list;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An entry that cannot be queried is left out, so a position in the list may differ from the
    // archive's index; reads go by entry.index.
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
    ZipEntry entry;
    entry.index = static_cast<uint64_t>(i);
    // libzip marks which fields it filled in; an unmarked one keeps the default of ZipEntry.
    if (stat.valid & ZIP_STAT_NAME) entry.name = stat.name;
    if (stat.valid & ZIP_STAT_SIZE) entry.size = stat.size;
    list.push_back(std::move(entry));
  }
  return list;
}

int ZipReader::readInChunks(const ZipEntry& entry, size_t chunkSize,
                            const std::function<bool(const char* data, size_t size)>& sink) const {
  if (!archive_) return ZIP_ER_INVAL;
  // A request for zero bytes would return 0 and look like the end of the entry.
  if (chunkSize == 0) chunkSize = 1;
  zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
  if (!file) return zip_error_code_zip(zip_get_error(archive_));
  std::vector<char> buffer(chunkSize);
  uint64_t total = 0;
  int result = zipReadOk;
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
    if (got < 0) {
      result = zip_error_code_zip(zip_file_get_error(file));
      // A failed read must not return 0, which callers take as zipReadOk.
      if (result == ZIP_ER_OK) result = ZIP_ER_READ;
      break;
    }
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    if (!sink(buffer.data(), static_cast<size_t>(got))) {
      result = zipSinkRefused;
      break;
    }
  }
  zip_fclose(file);
  // Only a clean end is tested, so an earlier error keeps its own code. An entry stated as 100
  // bytes that ends after 60 gives zipShortEntry.
  if (result == zipReadOk && total < entry.size) result = zipShortEntry;
  return result;
}

std::optional<std::string> ZipReader::readAsText(const ZipEntry& entry) const {
  std::string text;
  const int result = readInChunks(entry, 65536, [&text](const char* data, size_t size) {
    text.append(data, size);
    return true;
  });
  if (result != zipReadOk) return std::nullopt;
  return text;
}

ZipWriter::ZipWriter(const std::filesystem::path& path)
    : archive_(lf_open(path, ZIP_CREATE | ZIP_TRUNCATE, &openError_)) {}

ZipWriter::~ZipWriter() {
  if (archive_) zip_discard(archive_);
}

bool ZipWriter::addData(std::string_view name, std::string_view bytes) {
  if (!archive_) return false;
  // freep 0: the source only points at the caller's bytes.
  zip_source_t* source = zip_source_buffer(archive_, bytes.data(), bytes.size(), 0);
  if (!source) return false;
  // A string_view need not end in a null character, which zip_file_add relies on.
  const std::string owned(name);
  if (zip_file_add(archive_, owned.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
    // The archive owns the source only once the add succeeds; after a failure it is still ours to
    // free.
    zip_source_free(source);
    return false;
  }
  return true;
}

bool ZipWriter::close() {
  if (!archive_) return false;
  if (zip_close(archive_) != 0) {
    // A failed zip_close leaves the archive allocated, so it is discarded here. The null pointer
    // then keeps the destructor from freeing it again and makes later calls return false.
    zip_discard(archive_);
    archive_ = nullptr;
    return false;
  }
  archive_ = nullptr;
  return true;
}

}  // namespace tlx
