// HTTPS handles, escaped form bodies and the POST of the live-traffic service.
#include "traffic/service_request.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"

namespace tlx {
namespace {

// The reply's receiver: appends to the target string; 0 (a failed transfer) for a null
// target or when the text cannot grow.
size_t lf_callbackwriter(const char* data, size_t size, std::string* target) {
  if (target == nullptr) return 0;
  try {
    target->append(data, size);
    return size;
  } catch (const std::exception& error) {
    gf_logError("{}: append exception: {}", "lf_callbackwriter", error.what());
    return 0;
  }
}

bool lf_abortWhenAsked(const RequestAbort& abort) {
  if (abort.flag != nullptr && abort.flag->load()) return true;
  return abort.onRunClosing && gf_isClosing();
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

// The error a refused option raises: the texts of the request set-up as they always were.
std::string lf_refusalText(const std::string& name, std::string_view option, const char* urlError) {
  if (option == "CURLOPT_URL") return urlError != nullptr ? urlError : name + ": failed to set URL";
  if (option == "CURLOPT_POSTFIELDS") return name + ": failed to set POSTFIELDS";
  if (option == "CURLOPT_POSTFIELDSIZE") return name + ": failed to set POSTFIELDSIZE";
  return name + " failed to set " + std::string(option);
}

}  // namespace

CurlEasy::CurlEasy(const char* name) : name_(name) {
  if (!handle_.exists()) throw std::runtime_error(fmt::format("{} curl_easy_init() failed", name_));
}

bool CurlEasy::renew() { return handle_.renew(); }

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

HttpsResult gf_postForm(const CurlEasy& handle, std::string_view path, const std::string& body,
                        std::string* reply, const RequestAbort& abort, const RequestTimeouts& timeouts,
                        const char* urlError) {
  const std::string name = handle.name();
  if (!handle.exists()) throw std::runtime_error(name + " curl_easy_init() failed");
  HttpsRequest request;
  request.url = lf_serviceUrl(path);
  request.caBundle = CA_BUNDLE.value();
  request.formBody = body;
  request.acceptEncoding = "deflate,gzip";
  // A hung server must not hold a reader, the restart or the exit.
  request.connectTimeout = timeouts.connect;
  request.transferTimeout = timeouts.transfer;
  request.receive = [reply](const char* data, size_t size) { return lf_callbackwriter(data, size, reply); };
  request.stop = [&abort] { return lf_abortWhenAsked(abort); };
  HttpsResult result = gf_httpsPerform(handle.handle(), request);
  if (result.refusedOption != nullptr)
    throw std::runtime_error(lf_refusalText(name, result.refusedOption, urlError));
  return result;
}

}  // namespace tlx
