// A local HTTPS server on loopback with a table of routes, scripted faults and a log of
// every request it received. The routes of a service are plugged in as a list of Route
// records (see traffic_service.h for the live-traffic service's).
//
// Call order: construct (loads the certificate and key), addRoutes, start (binds
// 127.0.0.1; port 0 picks a free port), then any number of scriptFault / received /
// waitForRequests from any thread, stop (also done by the destructor). Start once.
// Handlers run on the server's own threads, several at once: a route's handler must guard
// its own state. EVERYTHING A HANDLER USES MUST OUTLIVE THE SERVER'S RUN: declare the
// service before the server, so the server stops first.
//
// A fault scripted for a path replaces the route's answer for the next requests to it:
//   server.scriptFault("/v4/traffic", Fault::serviceStatus(406, "too fast").times(2));
// Faults of a path are used in the order they were scripted; count 0 keeps one for good.
// A fault can be kept for requests with one field value (the parked-traffic requests among
// the traffic requests): Fault::stallFor(20s).whenField("querytype", "parkedtraffic").
// A stall holds the reply back for its time, or until stop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tlx::local_service {

struct ReceivedRequest {
  std::string method;  // "POST", "GET"
  std::string path;    // without the query
  std::string body;    // as received
  // The fields of a form body (application/x-www-form-urlencoded), decoded, in order.
  std::vector<std::pair<std::string, std::string>> form;
  bool formValid = true;  // false: a malformed percent escape or a field without "="
  std::string contentType;
  std::string acceptEncoding;
  std::string userAgent;
  std::chrono::steady_clock::time_point arrived;
  // Filled when the reply is made (empty while a handler runs or a stall holds it).
  int httpStatus = 0;
  std::string reply;     // before compression
  bool faulted = false;  // a scripted fault made the reply

  // The value of the first field of that name.
  std::optional<std::string> field(std::string_view name) const;
  // How many fields have that name.
  int fieldCount(std::string_view name) const;
};

struct Reply {
  int httpStatus = 200;
  std::string body;
  std::string contentType = "application/json";
  std::string location{};  // the Location header of a redirection; empty: none
  // Announces the whole body but sends only this many bytes of it, then drops the
  // connection; none: the whole body.
  std::optional<size_t> sentBytes{};
};

// A route's answer to a scripted status: the service's own way of saying it (a JSON
// "status" member, for example). Without one, a status is sent as the HTTP status.
using StatusReply = std::function<Reply(int status, const std::string& message)>;

struct Route {
  std::string method;  // "POST" or "GET"
  std::string path;    // exact, or a prefix when prefix is set
  std::function<Reply(const ReceivedRequest&)> handler{};
  StatusReply statusReply{};
  bool prefix = false;
};

struct Fault {
  enum class Kind {
    None,        // the route answers (after the stall, if any)
    Status,      // the route's status reply with this status and message
    Body,        // this body instead of the route's ("" gives an empty body)
    HttpStatus,  // this HTTP status with an empty body
    Redirect,    // this redirection status to the location, with a short body
    CutShort,    // this body announced whole, only its first sentBytes sent
  };
  Kind kind = Kind::None;
  int status = 0;
  std::string message;
  std::string body;
  std::string contentType = "application/json";
  std::string location;  // of a redirection
  size_t sentBytes = 0;  // of a body cut short
  std::chrono::milliseconds stall{0};
  int count = 1;  // requests it is used for; 0: every request until clearFaults
  // When set, only requests whose form has this field with this value meet the fault;
  // the others pass it by (and may meet a later fault of the path).
  std::optional<std::pair<std::string, std::string>> onlyFor;

  static Fault serviceStatus(int status, std::string message = {});
  static Fault emptyBody();
  static Fault nonJsonBody();  // an HTML error page, as a proxy in the way might send
  static Fault replyBody(std::string text, std::string contentType = "application/json");
  static Fault httpStatus(int status);
  static Fault redirect(int status, std::string location);  // 301 or 302
  // The connection drops after sentBytes of the body, which the reply announced whole.
  static Fault cutShort(std::string body, size_t sentBytes);
  static Fault stallFor(std::chrono::milliseconds duration);  // then the route's answer
  Fault& withStall(std::chrono::milliseconds duration);
  Fault& times(int requests);
  Fault& whenField(std::string name, std::string value);  // e.g. ("querytype", "parkedtraffic")
};

struct ServerConfig {
  std::filesystem::path certFile{};  // PEM server certificate (chain)
  std::filesystem::path keyFile{};   // PEM private key
  int port = 0;                      // 0: any free port
  size_t keepRequests = 0;           // the log keeps this many latest requests; 0: all of them
};

class LocalServer {
 public:
  // Raises std::runtime_error when the certificate or key cannot be loaded.
  explicit LocalServer(ServerConfig config);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Adds routes; a later route for the same method and path replaces the earlier one.
  void addRoutes(std::vector<Route> routes);

  // Binds 127.0.0.1 and serves on a thread of its own. Raises std::runtime_error when the
  // port cannot be bound.
  void start();
  // Ends stalls, stops serving and waits for the handlers. Safe to call twice.
  void stop();

  int port() const;
  std::string baseUrl() const;  // "https://127.0.0.1:<port>"

  void scriptFault(const std::string& path, Fault fault);
  void clearFaults();

  // Copies of the requests received so far, oldest first; with a path, only those.
  std::vector<ReceivedRequest> received() const;
  std::vector<ReceivedRequest> received(const std::string& path) const;
  void clearReceived();
  // Waits until at least count requests to the path (every path when empty) are in the
  // log (arrived since the last clearReceived); false when the time ran out first.
  bool waitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;

  // Called after each reply with the request (the standalone program prints a line).
  void setRequestObserver(std::function<void(const ReceivedRequest&)> observer);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Decodes a form body: fields split at "&", names and values at the first "=", "+" as a
// blank and %XX escapes. False when an escape is malformed or a field has no "=".
bool gf_parseForm(std::string_view body, std::vector<std::pair<std::string, std::string>>* fields);

}  // namespace tlx::local_service
