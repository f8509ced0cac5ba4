// The end-to-end tests' helpers.
#include "tests/e2e/e2e_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace tlx::test {

// Reads a whole file, has the kernel pick a port, and polls a condition against a steady-clock
// deadline; the three share no state.
std::string gf_readFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The address keeps port 0, so bind picks an unused port and getsockname writes it back. Closing
// the socket gives the port up again: it is not reserved for the caller.
int gf_freePort() {
  const int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(socketId, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(socketId);
  return ntohs(address.sin_port);
}

bool gf_waitUntil(std::chrono::seconds limit, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition comes before the clock, so it is tested at least once even with a zero limit.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return true;
}

}  // namespace tlx::test
