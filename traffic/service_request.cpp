// libcurl handles, escaped form bodies and the POST of the live-traffic service.
#include "traffic/service_request.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"

namespace tlx {
namespace {

// libcurl's write callback: appends to the target string; 0 (a failed transfer) for a
// null target or when the text cannot grow.
size_t lf_callbackwriter(char* data, size_t size, size_t count, void* target) {
  if (target == nullptr) return 0;
  try {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
  } catch (const std::exception& error) {
    gf_logError("{}: append exception: {}", "lf_callbackwriter", error.what());
    return 0;
  }
}

// libcurl's progress callback: non-zero ends the transfer.
int lf_abortWhenAsked(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* abort = static_cast<const RequestAbort*>(data);
  if (abort->flag != nullptr && abort->flag->load()) return 1;
  if (abort->onRunClosing && gf_isClosing()) return 1;
  return 0;
}

bool lf_isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string lf_serviceUrl(std::string_view path) {
  std::string base = TRAFFIC_SERVICE_URL.value();
  if (base.ends_with('/')) base.pop_back();
  return base + std::string(path);
}

// Sets one option; a refusal raises the error text.
template <typename Value>
void lf_set(CURL* curl, CURLoption option, Value value, const std::string& error) {
  if (curl_easy_setopt(curl, option, value) != CURLE_OK) throw std::runtime_error(error);
}

}  // namespace

void CurlEasy::Cleanup::operator()(void* handle) const { curl_easy_cleanup(handle); }

CurlEasy::CurlEasy(const char* name) : name_(name) {
  if (!renew()) throw std::runtime_error(fmt::format("{} curl_easy_init() failed", name_));
}

bool CurlEasy::renew() {
  handle_.reset();
  handle_.reset(curl_easy_init());
  return handle_ != nullptr;
}

FormBody& FormBody::add(std::string_view name, std::string_view value) {
  if (!text_.empty()) text_ += '&';
  text_ += name;
  text_ += '=';
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (lf_isUnreserved(byte)) {
      text_ += c;
    } else {
      text_ += fmt::format("%{:02X}", byte);
    }
  }
  return *this;
}

int gf_postForm(const CurlEasy& handle, std::string_view path, const std::string& body, std::string* reply,
                const RequestAbort& abort, const RequestTimeouts& timeouts, const char* urlError) {
  const std::string name = handle.name();
  if (!handle.exists()) throw std::runtime_error(name + " curl_easy_init() failed");
  CURL* curl = handle.get();
  curl_easy_reset(curl);
  const std::string url = lf_serviceUrl(path);
  const std::string caBundle = CA_BUNDLE.value();
  lf_set(curl, CURLOPT_URL, url.c_str(), urlError != nullptr ? urlError : name + ": failed to set URL");
  lf_set(curl, CURLOPT_ACCEPT_ENCODING, "deflate,gzip", name + " failed to set CURLOPT_ACCEPT_ENCODING");
  lf_set(curl, CURLOPT_POSTFIELDS, body.c_str(), name + ": failed to set POSTFIELDS");
  lf_set(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()), name + ": failed to set POSTFIELDSIZE");
  lf_set(curl, CURLOPT_WRITEFUNCTION, lf_callbackwriter, name + " failed to set CURLOPT_WRITEFUNCTION");
  lf_set(curl, CURLOPT_WRITEDATA, static_cast<void*>(reply), name + " failed to set CURLOPT_WRITEDATA");
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  // Only HTTPS with a verified peer: the account key and the session GUID travel here.
  lf_set(curl, CURLOPT_PROTOCOLS_STR, "https", name + " failed to set CURLOPT_PROTOCOLS_STR");
  lf_set(curl, CURLOPT_SSL_VERIFYPEER, 1L, name + " failed to set CURLOPT_SSL_VERIFYPEER");
  lf_set(curl, CURLOPT_SSL_VERIFYHOST, 2L, name + " failed to set CURLOPT_SSL_VERIFYHOST");
  if (!caBundle.empty())
    lf_set(curl, CURLOPT_CAINFO, caBundle.c_str(), name + " failed to set CURLOPT_CAINFO");
  // A hung server must not hold a reader, the restart or the exit.
  lf_set(curl, CURLOPT_NOSIGNAL, 1L, name + " failed to set CURLOPT_NOSIGNAL");
  lf_set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()),
         name + " failed to set CURLOPT_CONNECTTIMEOUT_MS");
  lf_set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.transfer.count()),
         name + " failed to set CURLOPT_TIMEOUT_MS");
  lf_set(curl, CURLOPT_XFERINFOFUNCTION, lf_abortWhenAsked, name + " failed to set CURLOPT_XFERINFOFUNCTION");
  lf_set(curl, CURLOPT_XFERINFODATA, static_cast<const void*>(&abort),
         name + " failed to set CURLOPT_XFERINFODATA");
  lf_set(curl, CURLOPT_NOPROGRESS, 0L, name + " failed to set CURLOPT_NOPROGRESS");
  return curl_easy_perform(curl);
}

const char* gf_curlText(int code) { return curl_easy_strerror(static_cast<CURLcode>(code)); }

bool gf_curlAborted(int code) { return code == CURLE_ABORTED_BY_CALLBACK; }

}  // namespace tlx
