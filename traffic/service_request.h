// The request layer of the live-traffic service: HTTPS handles owned by the client objects,
// form bodies with every value escaped, and one POST of a body to a path of the service's
// base URL with the reply gathered into a string.
//
// Every request (platform/https): HTTPS only (peer and host verified, CA_BUNDLE or the
// system's store), "deflate,gzip" accepted, a fresh connection, a connect time-out and a
// time-out for the whole transfer, and an end as soon as its abort condition holds (checked
// at least once a second).
// Threads: a handle belongs to one thread at a time (its client's); the functions share
// nothing else. The settings TRAFFIC_SERVICE_URL and CA_BUNDLE are read at each request.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/https/https.h"

namespace tlx {

// One HTTPS handle and the name its errors carry ("trcurl_").
class CurlEasy {
 public:
  // Raises std::runtime_error "<name> curl_easy_init() failed" when no handle can be made.
  explicit CurlEasy(const char* name);
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  // A new handle in place of the old one (cleaned up); false when none could be made, and
  // the handle is then missing until the next renew.
  bool renew();
  bool exists() const { return handle_.exists(); }
  const HttpsHandle& handle() const { return handle_; }
  const char* name() const { return name_; }

 private:
  const char* name_;
  HttpsHandle handle_;
};

// A form body "name=value&name=value" whose values are percent-escaped: every byte but
// A-Z a-z 0-9 - . _ ~ becomes %XX, so numbers, codes and GUIDs stay as they are and no
// value can add a field. Names are the program's own and are taken as they are.
class FormBody {
 public:
  FormBody& add(std::string_view name, std::string_view value);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// When a transfer is ended early: when the flag is set (a reader's stop flag), or when
// the run is closing (a stop request or the window closed). Neither: only the time-outs.
struct RequestAbort {
  const std::atomic<bool>* flag = nullptr;
  bool onRunClosing = false;
};

struct RequestTimeouts {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds transfer{20000};
};

// One POST of the body to the base URL + path into *reply (appended to; nullptr makes the
// transfer fail with a write error). The result's code is libcurl's (CURLcode); its texts
// for log lines come from platform/https. A missing handle raises "<name> curl_easy_init()
// failed"; a refused option raises the option's error ("<name>: failed to set URL" unless
// urlError names another text).
HttpsResult gf_postForm(const CurlEasy& handle, std::string_view path, const std::string& body,
                        std::string* reply, const RequestAbort& abort, const RequestTimeouts& timeouts,
                        const char* urlError = nullptr);

}  // namespace tlx
