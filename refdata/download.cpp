// Downloads with libcurl's easy interface into a temporary file that replaces the target.
#include "refdata/download.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/version.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"

namespace tlx {
namespace {

struct CurlCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

// The release function of the stream's owner.
void closeFile(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}
using FileHandle = std::unique_ptr<std::FILE, decltype(&closeFile)>;

// libcurl's write callback: a short write (a full disk) makes libcurl end the transfer.
size_t lf_writeToFile(char* data, size_t size, size_t count, void* stream) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(stream));
}

// libcurl's progress callback, called at least once a second: non-zero ends the transfer.
int lf_abortOnStop(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return gf_stopRequested() ? 1 : 0;
}

// One transfer into the stream; the curl result, or a set-up failure as CURLE_FAILED_INIT.
CURLcode lf_transfer(CURL* curl, const std::string& url, std::FILE* stream, const DownloadSite& site) {
  const std::string caBundle = gf_pathToUtf8(site.caBundle);
  const bool setUp =
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_USERAGENT, "ORVA") == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, lf_writeToFile) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, stream) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(site.connectTimeout.count())) ==
          CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(site.stallTimeout.count())) ==
          CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, lf_abortOnStop) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      (caBundle.empty() || curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str()) == CURLE_OK);
  if (!setUp) return CURLE_FAILED_INIT;
  return curl_easy_perform(curl);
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
    CurlHandle curl(curl_easy_init());
    if (!curl) return false;
    return gf_replaceFile(target, [&](const std::filesystem::path& temp) {
      FileHandle stream(std::fopen(temp.c_str(), binary ? "wb" : "w"), &closeFile);
      if (!stream) {
        gf_logLine("Could not open output file: {}", gf_pathToUtf8(target));
        return false;
      }
      const CURLcode result = lf_transfer(curl.get(), address, stream.get(), site);
      if (result != CURLE_OK) {
        gf_logLine("Download error: '{}' for {}", curl_easy_strerror(result), address);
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
