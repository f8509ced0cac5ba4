// HTTPS requests through libcurl's easy interface, the only place that sets its options:
// every request is HTTPS only with peer and host verified (against the given CA file, or
// the system's store), opens a fresh connection, and ends when its stop condition holds.
// The clients choose only what differs between them (user agent, form body, time-outs).
//
// Call order: gf_startHttps once at process start, before any thread; then handles and
// requests from any thread. Threads: a handle belongs to one thread at a time; requests on
// different handles share nothing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tlx {

// libcurl's global set-up. False when it failed (every request fails then).
bool gf_startHttps();

// One request: a GET, or a form POST when formBody is set. Zero durations and empty texts
// leave the option out (libcurl's default).
struct HttpsRequest {
  std::string url;
  std::string caBundle;                        // PEM file of the CAs to trust (UTF-8); empty: the system's
  std::optional<std::string_view> formBody{};  // must outlive the request
  std::string userAgent{};
  std::string acceptEncoding{};  // "deflate,gzip": asked for and decoded
  bool failOnHttpError = false;  // a status of 400 or above fails the transfer, its body unread
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds transferTimeout{0};  // the whole transfer
  std::chrono::seconds stallTimeout{0};          // less than one byte per second for this long
  // Each block of the body as it arrives; fewer bytes taken than given end the transfer
  // with a write error. An exception counts as none taken.
  std::function<size_t(const char* data, size_t size)> receive{};
  // Asked at least once a second while the transfer runs; true ends it (gf_httpsAborted).
  std::function<bool()> stop{};
};

struct HttpsResult {
  int code = 0;                         // libcurl's CURLcode; 0: the transfer completed
  long httpStatus = 0;                  // of the reply; 0: none arrived
  std::string detail;                   // libcurl's reason behind the code, for log lines
  const char* refusedOption = nullptr;  // "CURLOPT_URL": the option libcurl refused (nothing sent)
};

// One libcurl easy handle; it keeps libcurl's state between the requests made on it.
class HttpsHandle {
 public:
  HttpsHandle();  // missing when libcurl cannot make one
  // A new handle in place of the old one (cleaned up); false when none could be made.
  bool renew();
  bool exists() const { return handle_ != nullptr; }

 private:
  friend HttpsResult gf_httpsPerform(const HttpsHandle& handle, const HttpsRequest& request);
  struct Cleanup {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Cleanup> handle_;
};

// Makes the request on the handle (a missing one gives libcurl's failed-initialisation
// code). Options of an earlier request on the handle do not carry over.
HttpsResult gf_httpsPerform(const HttpsHandle& handle, const HttpsRequest& request);

// libcurl's general text for the result's code: "SSL peer certificate or SSH remote key was
// not OK".
const char* gf_httpsCodeText(const HttpsResult& result);

// The reason behind a refused TLS connection, which the general text leaves out, as a note
// that ends a log line: " (SSL certificate problem: unable to get local issuer
// certificate)"; empty for other results.
std::string gf_httpsDetailNote(const HttpsResult& result);

// The two above in one, for a log line that ends with libcurl's text.
std::string gf_httpsFailureText(const HttpsResult& result);

// " (HTTP status 500)" for a result with a reply, empty without one: the note that follows
// a log line on the reply's content.
std::string gf_httpsStatusNote(const HttpsResult& result);

// True when the stop condition ended the transfer.
bool gf_httpsAborted(const HttpsResult& result);

}  // namespace tlx
