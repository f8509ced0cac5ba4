// One libcurl request per call, peer and host verified against the given CA file.
#include "tests/tools/https_client.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace tlx::test {
namespace {

// Sends one request through a fresh libcurl handle and blocks until the transfer ends. gf_https
// registers two callbacks that write straight into its local result: lf_collect appends each piece
// of the body, and lf_header watches for one header. Both must return size * count, because
// libcurl takes any other number as a failed write and aborts the transfer.
size_t lf_collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

size_t lf_header(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  std::string lower = line;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string name = "content-encoding:";
  if (lower.starts_with(name)) {
    std::string value = line.substr(name.size());
    value.erase(0, value.find_first_not_of(" \t"));
    // The line still ends in CR LF here: " gzip\r\n" became "gzip\r\n" above and becomes "gzip"
    // now. A value of blanks alone ends up empty, as npos + 1 wraps to 0.
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    *static_cast<std::string*>(target) = value;
  }
  return size * count;
}

}  // namespace

HttpsResult gf_https(const HttpsRequest& request) {
  static std::once_flag once;
  // Several threads may call at once; call_once makes the later ones wait until the global set-up
  // is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpsResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.code = CURLE_FAILED_INIT;
    return result;
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  if (request.method == "POST") {
    // libcurl keeps this pointer without copying the body, so request must stay alive until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  // Setting this option also makes libcurl decode the reply. Left unset, no encoding is asked for
  // and the body arrives as sent.
  if (!request.acceptEncoding.empty())
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, lf_collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, lf_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.contentEncoding);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  result.code = curl_easy_perform(curl);
  // The status stays 0 when the transfer failed before a reply came, so callers look at code
  // first.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace tlx::test
