// Throw-away TLS files for tests: a fresh certificate authority and a server certificate
// for 127.0.0.1 and localhost signed by it, written as PEM files into a folder. Clients
// trust the CA through its file (CURLOPT_CAINFO); verification stays on.
// Any thread; each call makes new keys (EC P-256), valid from an hour ago for two days.
#pragma once

#include <filesystem>

namespace tlx::test {

struct TestTlsFiles {
  std::filesystem::path caFile;    // "ca.pem": the CA certificate
  std::filesystem::path certFile;  // "server.pem": the server certificate
  std::filesystem::path keyFile;   // "server.key": the server's private key (owner-only)
};

// Raises std::runtime_error naming the step that failed.
TestTlsFiles gf_makeTestTls(const std::filesystem::path& folder);

}  // namespace tlx::test
