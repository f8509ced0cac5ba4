// Downloads from the maker's download site: one URL into one file over HTTPS.
//
// Every download owns one libcurl easy handle for its one transfer and writes into a
// temporary file beside the target, which replaces the target only when the whole body
// arrived: a failed download leaves the previous file (or none), never a partial one.
// A download ends with a failure when connecting takes longer than connectTimeout, when
// less than one byte per second arrives for stallTimeout, or when a stop of the run is
// requested (gf_stopRequested). Redirections are not followed; peer and host are verified.
//
// Threads: any; calls share nothing but the log. The worker thread makes them (the update
// check, the stand file downloads).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace tlx {

// Where and how to download. The two texts are settings (DOWNLOAD_SITE_URL, CA_BUNDLE).
struct DownloadSite {
  std::string siteUrl;             // "https://host[:port]", without the "/downloads/" path
  std::filesystem::path caBundle;  // PEM file of the CAs to trust; empty: the system's store
  std::chrono::seconds connectTimeout{15};
  std::chrono::seconds stallTimeout{30};
};

// The site of the settings DOWNLOAD_SITE_URL and CA_BUNDLE.
DownloadSite gf_settingsDownloadSite();

// The download root: the site's address (a trailing "/" dropped) followed by "/downloads/".
std::string gf_downloadRoot(const DownloadSite& site);

// Transfers the URL into the target file ("wb", or "w" without the binary flag) and
// answers true when the whole body was received and the file replaced. Only "https" URLs
// are fetched. Failures answer false with one log line: "Could not open output file: {}"
// (no request is sent then), "Download error: '{}' for {}" (libcurl's text, the URL; for a
// refused TLS connection followed by its reason in brackets), "Downloader exception: '{}',
// {} => {}".
bool gf_downloadToFile(std::string_view url, const std::filesystem::path& target, bool binary,
                       const DownloadSite& site);

// Fetches a data file from the program's version folder: the root, the major number of
// programVersion, "/", the file name ("11/dbase.enc"), binary. Logs "Downloaded '{}' to
// '{}'" or the error line "Downloading '{}' failed !".
bool downloadFromSite(std::string_view fileName, const std::filesystem::path& target,
                      const DownloadSite& site);

}  // namespace tlx
