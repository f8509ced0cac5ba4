// Test helper: one HTTPS request with libcurl, trusting the test CA (verification on).
#pragma once

#include <curl/curl.h>

#include <filesystem>
#include <string>

namespace tlx::test {

struct HttpsRequest {
  std::string url{};
  std::string body{};  // POSTed as a form body; GET when method is "GET"
  std::string method = "POST";
  std::filesystem::path caFile{};  // empty: the system's CA store
  std::string acceptEncoding{};    // empty: none asked for
  long timeoutMs = 20000;
};

struct HttpsResult {
  CURLcode code = CURLE_OK;
  long httpStatus = 0;
  std::string body;             // decoded when it came compressed
  std::string contentEncoding;  // the reply's Content-Encoding header
};

HttpsResult gf_https(const HttpsRequest& request);

}  // namespace tlx::test
