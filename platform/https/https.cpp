// The libcurl options of every request, its callbacks and the texts of its failures.
#include "platform/https/https.h"

#include <curl/curl.h>

#include <array>

namespace tlx {
namespace {

// libcurl's write callback: the request's receiver takes the block.
size_t lf_receive(char* data, size_t size, size_t count, void* request) {
  const auto& receive = static_cast<const HttpsRequest*>(request)->receive;
  if (!receive) return size * count;
  try {
    return receive(data, size * count);
  } catch (...) {
    return 0;  // an exception must not cross libcurl
  }
}

// libcurl's progress callback, called at least once a second: non-zero ends the transfer.
int lf_stopWhenAsked(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& stop = static_cast<const HttpsRequest*>(request)->stop;
  try {
    return stop && stop() ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

// Codes of a refused TLS connection, whose general text leaves the reason out.
bool lf_isTlsRefusal(int code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return true;
    default:
      return false;
  }
}

// Sets the options in turn; the first one refused is kept and the rest left alone.
class Options {
 public:
  explicit Options(CURL* curl) : curl_(curl) {}

  template <typename Value>
  Options& set(CURLoption option, Value value, const char* name) {
    if (refused_ == nullptr && curl_easy_setopt(curl_, option, value) != CURLE_OK) refused_ = name;
    return *this;
  }
  const char* refused() const { return refused_; }

 private:
  CURL* curl_;
  const char* refused_ = nullptr;
};

// Every option of the request on the freshly reset handle; the name of a refused one.
const char* lf_setOptions(CURL* curl, const HttpsRequest& request, char* errorBuffer) {
  Options options(curl);
  options.set(CURLOPT_URL, request.url.c_str(), "CURLOPT_URL");
  if (!request.userAgent.empty())
    options.set(CURLOPT_USERAGENT, request.userAgent.c_str(), "CURLOPT_USERAGENT");
  if (!request.acceptEncoding.empty())
    options.set(CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str(), "CURLOPT_ACCEPT_ENCODING");
  if (request.formBody) {
    const std::string_view body = *request.formBody;
    options.set(CURLOPT_POSTFIELDS, body.data() != nullptr ? body.data() : "", "CURLOPT_POSTFIELDS")
        .set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()), "CURLOPT_POSTFIELDSIZE");
  }
  options.set(CURLOPT_WRITEFUNCTION, lf_receive, "CURLOPT_WRITEFUNCTION")
      .set(CURLOPT_WRITEDATA, static_cast<const void*>(&request), "CURLOPT_WRITEDATA");
  if (request.failOnHttpError) options.set(CURLOPT_FAILONERROR, 1L, "CURLOPT_FAILONERROR");
  // A fresh connection each time: no session outlives its request.
  options.set(CURLOPT_FORBID_REUSE, 1L, "CURLOPT_FORBID_REUSE")
      .set(CURLOPT_FRESH_CONNECT, 1L, "CURLOPT_FRESH_CONNECT");
  // Only HTTPS with a verified peer, whatever the caller: account keys and GUIDs travel here
  // and downloaded files are trusted.
  options.set(CURLOPT_PROTOCOLS_STR, "https", "CURLOPT_PROTOCOLS_STR")
      .set(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER")
      .set(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
  if (!request.caBundle.empty()) options.set(CURLOPT_CAINFO, request.caBundle.c_str(), "CURLOPT_CAINFO");
  // Time-outs instead of signals, which would hit other threads; a hung server must not
  // hold a reader, the start-up or the exit.
  options.set(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
  if (request.connectTimeout.count() > 0)
    options.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()),
                "CURLOPT_CONNECTTIMEOUT_MS");
  if (request.transferTimeout.count() > 0)
    options.set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.transferTimeout.count()), "CURLOPT_TIMEOUT_MS");
  if (request.stallTimeout.count() > 0) {
    options.set(CURLOPT_LOW_SPEED_LIMIT, 1L, "CURLOPT_LOW_SPEED_LIMIT")
        .set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeout.count()),
             "CURLOPT_LOW_SPEED_TIME");
  }
  options.set(CURLOPT_XFERINFOFUNCTION, lf_stopWhenAsked, "CURLOPT_XFERINFOFUNCTION")
      .set(CURLOPT_XFERINFODATA, static_cast<const void*>(&request), "CURLOPT_XFERINFODATA")
      .set(CURLOPT_NOPROGRESS, 0L, "CURLOPT_NOPROGRESS")
      .set(CURLOPT_ERRORBUFFER, errorBuffer, "CURLOPT_ERRORBUFFER");
  return options.refused();
}

}  // namespace

bool gf_startHttps() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

void HttpsHandle::Cleanup::operator()(void* handle) const { curl_easy_cleanup(handle); }

HttpsHandle::HttpsHandle() : handle_(curl_easy_init()) {}

bool HttpsHandle::renew() {
  handle_.reset();
  handle_.reset(curl_easy_init());
  return handle_ != nullptr;
}

HttpsResult gf_httpsPerform(const HttpsHandle& handle, const HttpsRequest& request) {
  HttpsResult result;
  if (!handle.exists()) {
    result.code = CURLE_FAILED_INIT;
    return result;
  }
  CURL* curl = handle.handle_.get();
  curl_easy_reset(curl);
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};
  result.refusedOption = lf_setOptions(curl, request, errorBuffer.data());
  if (result.refusedOption != nullptr) {
    result.code = CURLE_FAILED_INIT;
  } else {
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    result.detail = errorBuffer.data();
  }
  // The buffer and the request end here; the handle must not keep pointers to them.
  curl_easy_reset(curl);
  return result;
}

const char* gf_httpsCodeText(const HttpsResult& result) {
  return curl_easy_strerror(static_cast<CURLcode>(result.code));
}

std::string gf_httpsDetailNote(const HttpsResult& result) {
  if (!lf_isTlsRefusal(result.code) || result.detail.empty()) return {};
  return " (" + result.detail + ")";
}

std::string gf_httpsFailureText(const HttpsResult& result) {
  return gf_httpsCodeText(result) + gf_httpsDetailNote(result);
}

std::string gf_httpsStatusNote(const HttpsResult& result) {
  if (result.httpStatus == 0) return {};
  return " (HTTP status " + std::to_string(result.httpStatus) + ")";
}

bool gf_httpsAborted(const HttpsResult& result) { return result.code == CURLE_ABORTED_BY_CALLBACK; }

}  // namespace tlx
