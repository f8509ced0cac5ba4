// Downloads over the HTTPS adapter into a temporary file that replaces the target.
#include "refdata/download.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/version.h"
#include "platform/https/https.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"

namespace tlx {
namespace {

// The release function of the stream's owner.
void closeFile(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}
using FileHandle = std::unique_ptr<std::FILE, decltype(&closeFile)>;

// One transfer into the stream, ended by a stop of the run.
HttpsResult lf_transfer(const HttpsHandle& handle, const std::string& url, std::FILE* stream,
                        const DownloadSite& site) {
  HttpsRequest request;
  request.url = url;
  request.caBundle = gf_pathToUtf8(site.caBundle);
  request.userAgent = "ORVA";
  // An error page must not end up in the file.
  request.failOnHttpError = true;
  request.connectTimeout = site.connectTimeout;
  request.stallTimeout = site.stallTimeout;
  // A short write (a full disk) ends the transfer.
  request.receive = [stream](const char* data, size_t size) { return std::fwrite(data, 1, size, stream); };
  request.stop = [] { return gf_stopRequested(); };
  return gf_httpsPerform(handle, request);
}

}  // namespace

DownloadSite gf_settingsDownloadSite() {
  DownloadSite site;
  site.siteUrl = DOWNLOAD_SITE_URL.value();
  site.caBundle = CA_BUNDLE.value();
  return site;
}

std::string gf_downloadRoot(const DownloadSite& site) {
  std::string_view url = site.siteUrl;
  if (url.ends_with('/')) url.remove_suffix(1);
  return fmt::format("{}/downloads/", url);
}

bool gf_downloadToFile(std::string_view url, const std::filesystem::path& target, bool binary,
                       const DownloadSite& site) {
  const std::string address(url);
  try {
    const HttpsHandle handle;
    if (!handle.exists()) return false;
    return gf_replaceFile(target, [&](const std::filesystem::path& temp) {
      FileHandle stream(std::fopen(temp.c_str(), binary ? "wb" : "w"), &closeFile);
      if (!stream) {
        gf_logLine("Could not open output file: {}", gf_pathToUtf8(target));
        return false;
      }
      const HttpsResult result = lf_transfer(handle, address, stream.get(), site);
      if (result.code != 0) {
        gf_logLine("Download error: '{}' for {}{}", gf_httpsCodeText(result), address,
                   gf_httpsDetailNote(result));
        return false;
      }
      // The last buffered bytes reach the disk only here; a failure is a lost download.
      if (std::fclose(stream.release()) != 0) {
        gf_logLine("Download error: '{}' for {}", "the file could not be written", address);
        return false;
      }
      return true;
    });
  } catch (const std::exception& e) {
    gf_logLine("Downloader exception: '{}', {} => {}", e.what(), address, gf_pathToUtf8(target));
    return false;
  }
}

bool downloadFromSite(std::string_view fileName, const std::filesystem::path& target,
                      const DownloadSite& site) {
  const std::string url = fmt::format("{}{}/{}", gf_downloadRoot(site), programVersion.major, fileName);
  const bool done = gf_downloadToFile(url, target, true, site);
  if (done) {
    gf_logLine("Downloaded '{}' to '{}'", url, gf_pathToUtf8(target));
  } else {
    gf_logError("Downloading '{}' failed !", url);
  }
  return done;
}

}  // namespace tlx
