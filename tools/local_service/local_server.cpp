// The local HTTPS server: cpp-httplib underneath, our route table, faults and request log.
#include "tools/local_service/local_server.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tlx::local_service {

// ---- ReceivedRequest and Fault ----

std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
  for (const auto& [key, value] : form) {
    if (key == name) return value;
  }
  return std::nullopt;
}

int ReceivedRequest::fieldCount(std::string_view name) const {
  int count = 0;
  for (const auto& field : form) count += field.first == name ? 1 : 0;
  return count;
}

// Only records the status; lf_faultReply later puts it in the route's own form, or sends it as the
// HTTP status if the route has no statusReply.
Fault Fault::serviceStatus(int status, std::string message) {
  Fault fault;
  fault.kind = Kind::Status;
  fault.status = status;
  fault.message = std::move(message);
  return fault;
}

// Arrives as HTTP 200 announced as application/json, because it takes the defaults of replyBody.
Fault Fault::emptyBody() { return replyBody(""); }

// The 502 stands only in the page text. A Body fault is sent with HTTP status 200, so a client
// sees a successful reply that is not JSON.
Fault Fault::nonJsonBody() {
  return replyBody("<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body></html>",
                   "text/html");
}

Fault Fault::replyBody(std::string text, std::string contentType) {
  Fault fault;
  fault.kind = Kind::Body;
  fault.body = std::move(text);
  fault.contentType = std::move(contentType);
  return fault;
}

Fault Fault::httpStatus(int status) {
  Fault fault;
  fault.kind = Kind::HttpStatus;
  fault.status = status;
  return fault;
}

Fault Fault::redirect(int status, std::string location) {
  Fault fault;
  fault.kind = Kind::Redirect;
  fault.status = status;
  fault.location = std::move(location);
  fault.body = "<html><body>Moved</body></html>";
  fault.contentType = "text/html";
  return fault;
}

Fault Fault::cutShort(std::string body, size_t sentBytes) {
  Fault fault;
  fault.kind = Kind::CutShort;
  fault.body = std::move(body);
  // Never more than the body holds: asking for 10 bytes of a 4-byte body stores 4.
  fault.sentBytes = std::min(sentBytes, fault.body.size());
  fault.contentType = "application/octet-stream";
  return fault;
}

// The kind stays None, which is what lets handle go on to the route once the wait is over.
Fault Fault::stallFor(std::chrono::milliseconds duration) {
  Fault fault;
  fault.stall = duration;
  return fault;
}

// Like the other two chained setters, returns a reference to this same object. Chained on a
// temporary it must be copied or passed on within the same expression, not kept as a reference.
Fault& Fault::withStall(std::chrono::milliseconds duration) {
  stall = duration;
  return *this;
}

Fault& Fault::times(int requests) {
  count = requests;
  return *this;
}

Fault& Fault::whenField(std::string name, std::string value) {
  // A fault holds one condition; a second call replaces the first.
  onlyFor.emplace(std::move(name), std::move(value));
  return *this;
}

// ---- Form bodies ----

namespace {

int lf_hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns "a%2Fb+c" into "a/b c". On a malformed escape it returns false and leaves the part decoded
// so far in out.
bool lf_decode(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      *out += ' ';
    } else if (c == '%') {
      // A missing digit counts as a bad one, so a text ending in "%4" is refused without reading
      // past its end.
      const int high = i + 1 < text.size() ? lf_hexValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? lf_hexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) return false;
      *out += static_cast<char>(high * 16 + low);
      // Skips the two digits; the loop's own step passes the percent sign.
      i += 2;
    } else {
      *out += c;
    }
  }
  return true;
}

}  // namespace

// A bad field is left out but does not end the parse: "a=1&b&c=3" yields a and c, and returns
// false.
bool gf_parseForm(std::string_view body, std::vector<std::pair<std::string, std::string>>* fields) {
  fields->clear();
  if (body.empty()) return true;
  bool valid = true;
  size_t start = 0;
  // The bound includes the size itself so that a trailing "&" is seen as one more, empty field.
  // That field has no "=", so "a=1&" gives one field and false.
  while (start <= body.size()) {
    const size_t end = std::min(body.find('&', start), body.size());
    const std::string_view piece = body.substr(start, end - start);
    const size_t equals = piece.find('=');
    std::string name, value;
    if (equals == std::string_view::npos) {
      valid = false;
    } else if (!lf_decode(piece.substr(0, equals), &name) || !lf_decode(piece.substr(equals + 1), &value)) {
      valid = false;
    } else {
      fields->emplace_back(std::move(name), std::move(value));
    }
    start = end + 1;
  }
  return valid;
}

// ---- The server ----

struct LocalServer::State {
  // The members before the mutex are set up by the constructor and start without locking, so
  // finish start before other threads use the server.
  ServerConfig config;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread listener;
  int port = 0;
  bool started = false;

  mutable std::mutex mutex;                 // everything below
  mutable std::condition_variable changed;  // a request arrived, or stopping
  std::vector<Route> routes;
  std::map<std::string, std::deque<Fault>> faults;
  std::deque<ReceivedRequest> requests;
  uint64_t dropped = 0;             // requests let go of at the front since the last clear
  uint64_t requestsGeneration = 0;  // bumped by clearReceived
  bool stopping = false;
  std::function<void(const ReceivedRequest&)> observer;

  void handle(const httplib::Request& request, httplib::Response* response);
  // Both lookups touch shared tables without locking; the caller must hold the mutex.
  std::optional<Route> findRoute(const std::string& method, const std::string& path) const;
  std::optional<Fault> takeFault(const ReceivedRequest& request);
  // Locks the mutex itself, so calling it with the mutex held would deadlock.
  bool stall(std::chrono::milliseconds duration);
};

// An exact route wins over a prefix wherever it stands in the table; among prefixes the longest
// wins, so "/a/b/" beats "/a/" for "/a/b/c". The route is returned as a copy because addRoutes may
// change the table once the lock is released.
std::optional<Route> LocalServer::State::findRoute(const std::string& method, const std::string& path) const {
  const Route* best = nullptr;
  for (const Route& route : routes) {
    if (route.method != method) continue;
    if (!route.prefix && route.path == path) return route;
    if (route.prefix && path.starts_with(route.path) && (!best || route.path.size() > best->path.size())) {
      best = &route;
    }
  }
  if (best) return *best;
  return std::nullopt;
}

std::optional<Fault> LocalServer::State::takeFault(const ReceivedRequest& request) {
  const auto it = faults.find(request.path);
  if (it == faults.end()) return std::nullopt;
  std::deque<Fault>& queue = it->second;
  for (auto fault = queue.begin(); fault != queue.end(); ++fault) {
    // A request without the field yields no value, which differs from the wanted one, so the fault
    // is passed by and keeps its count.
    if (fault->onlyFor && request.field(fault->onlyFor->first) != fault->onlyFor->second) continue;
    // Copied first, since the next line may erase the original from the queue.
    const Fault taken = *fault;
    // With count 2 the first request leaves 1 and the second erases the fault. Count 0 is not
    // touched, so such a fault also hides later ones in the queue from the requests it matches.
    if (fault->count > 0 && --fault->count == 0) queue.erase(fault);
    return taken;
  }
  return std::nullopt;
}

// False when the stall was ended by stop.
bool LocalServer::State::stall(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex);
  // Arriving requests signal the same condition, but the predicate sends the wait back to sleep
  // until stop or the end of the time. The mutex is free meanwhile, so other requests go on.
  return !changed.wait_for(lock, duration, [this] { return stopping; });
}

namespace {

Reply lf_faultReply(const Fault& fault, const std::optional<Route>& route) {
  switch (fault.kind) {
    case Fault::Kind::Status:
      if (route && route->statusReply) return route->statusReply(fault.status, fault.message);
      return {fault.status, fault.message, "text/plain"};
    case Fault::Kind::Body:
      return {200, fault.body, fault.contentType};
    case Fault::Kind::HttpStatus:
      return {fault.status, "", "text/plain"};
    case Fault::Kind::Redirect:
      return {fault.status, fault.body, fault.contentType, fault.location};
    case Fault::Kind::CutShort:
      return {200, fault.body, fault.contentType, "", fault.sentBytes};
    case Fault::Kind::None:
      break;
  }
  return {500, "", "text/plain"};
}

}  // namespace

// Logs the request and picks its route and fault under the lock, makes the reply without it, then
// locks again to complete the log entry. Stalls and handlers therefore do not block other
// requests.
void LocalServer::State::handle(const httplib::Request& request, httplib::Response* response) {
  ReceivedRequest record;
  record.method = request.method;
  record.path = request.path;
  record.body = request.body;
  record.formValid = gf_parseForm(request.body, &record.form);
  record.contentType = request.get_header_value("Content-Type");
  record.acceptEncoding = request.get_header_value("Accept-Encoding");
  record.userAgent = request.get_header_value("User-Agent");
  record.arrived = std::chrono::steady_clock::now();

  uint64_t number = 0;  // of this request since the last clear
  uint64_t generation = 0;
  std::optional<Route> route;
  std::optional<Fault> fault;
  {
    std::lock_guard lock(mutex);
    // A running number that stays valid when older entries are dropped: with 5 dropped and 3 held
    // this is number 8. If dropped later grows to 7, the entry is found at index 1.
    number = dropped + requests.size();
    generation = requestsGeneration;
    requests.push_back(record);
    while (config.keepRequests > 0 && requests.size() > config.keepRequests) {
      requests.pop_front();
      ++dropped;
    }
    route = findRoute(record.method, record.path);
    // Taken under the same lock as the log entry, so faults are used up in the order in which
    // requests appear in the log.
    fault = takeFault(record);
  }
  // Waiters wake before the reply exists, so an entry seen right after waitForRequests may still
  // have httpStatus 0.
  changed.notify_all();

  Reply reply;
  bool faulted = false;
  if (fault && fault->stall.count() > 0 && !stall(fault->stall)) {
    reply = {503, "", "text/plain"};  // the server is stopping
  } else if (fault && fault->kind != Fault::Kind::None) {
    // Comes before the check for a missing route, so a fault can be scripted on a path that no
    // route serves.
    reply = lf_faultReply(*fault, route);
    faulted = true;
  } else if (!route) {
    reply = {404, "no such route", "text/plain"};
  } else {
    // Runs without the mutex, so a slow handler holds up only its own request. An exception
    // becomes a 500 with its text as the body.
    try {
      reply = route->handler(record);
    } catch (const std::exception& e) {
      reply = {500, e.what(), "text/plain"};
    }
  }

  std::function<void(const ReceivedRequest&)> observe;
  {
    std::lock_guard lock(mutex);
    record.httpStatus = reply.httpStatus;
    record.reply = reply.body;
    record.faulted = faulted;
    // The entry may be gone by now. The generation catches a clearReceived in between, after which
    // the same number could belong to a newer request; the other two tests catch an entry dropped
    // from the front.
    if (generation == requestsGeneration && number >= dropped && number - dropped < requests.size()) {
      requests[number - dropped] = record;
    }
    // Copied under the lock and called outside it, so an observer can call received without
    // deadlock. It runs before the reply is handed to the library, so a slow observer delays the
    // client.
    observe = observer;
  }
  if (observe) observe(record);
  response->status = reply.httpStatus;
  if (!reply.location.empty()) response->set_header("Location", reply.location);
  if (reply.sentBytes) {
    // The whole length is announced; returning false after the part drops the connection.
    const size_t sent = std::min(*reply.sentBytes, reply.body.size());
    // This library version leaves the announced length out of a provided body.
    response->set_header("Content-Length", std::to_string(reply.body.size()));
    response->set_content_provider(
        reply.body.size(), reply.contentType,
        [body = std::move(reply.body), sent](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset < sent) sink.write(body.data() + offset, sent - offset);
          return false;
        });
  } else {
    response->set_content(reply.body, reply.contentType);
  }
}

LocalServer::LocalServer(ServerConfig config) : state_(std::make_unique<State>()) {
  state_->config = std::move(config);
  const std::string cert = state_->config.certFile.string();
  const std::string key = state_->config.keyFile.string();
  state_->server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
  if (!state_->server->is_valid()) {
    throw std::runtime_error(
        fmt::format("local server: cannot load the certificate {} or the key {}", cert, key));
  }
  // The library's default shares the port with any other socket that asks (SO_REUSEPORT),
  // so a second server could silently take half the connections. Only reuse an address
  // whose old connections are closing.
  state_->server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // An idle kept-alive connection holds a server thread this long, and so delays stop.
  state_->server->set_keep_alive_timeout(1);
  // Headers and body go out in separate writes; without this each reply waits for a
  // delayed acknowledgement.
  state_->server->set_tcp_nodelay(true);
  // Request bodies are limited to 1,048,576 bytes; the library refuses larger ones itself, so they
  // do not reach handle or the log.
  state_->server->set_payload_max_length(1 << 20);
  State* state = state_.get();
  const auto handler = [state](const httplib::Request& request, httplib::Response& response) {
    state->handle(request, &response);
  };
  // The pattern matches every path, leaving the choice to findRoute, so requests for unknown paths
  // are logged too.
  state_->server->Post(".*", handler);
  state_->server->Get(".*", handler);
}

// A thread still joinable at destruction would end the program, so the listener has to be joined
// here.
LocalServer::~LocalServer() { stop(); }

void LocalServer::addRoutes(std::vector<Route> routes) {
  std::lock_guard lock(state_->mutex);
  for (Route& route : routes) {
    // Replaces only when the prefix flag agrees as well, so an exact route and a prefix route may
    // share one path.
    std::erase_if(state_->routes, [&route](const Route& old) {
      return old.method == route.method && old.path == route.path && old.prefix == route.prefix;
    });
    state_->routes.push_back(std::move(route));
  }
}

void LocalServer::start() {
  // Neither started nor stopping is ever reset, so a stopped server cannot be started again.
  if (state_->started) throw std::logic_error("local server: started twice");
  httplib::SSLServer& server = *state_->server;
  const int wanted = state_->config.port;
  const int port = wanted == 0 ? server.bind_to_any_port("127.0.0.1")
                               : (server.bind_to_port("127.0.0.1", wanted) ? wanted : -1);
  if (port <= 0) throw std::runtime_error(fmt::format("local server: cannot bind 127.0.0.1:{}", wanted));
  state_->port = port;
  state_->started = true;
  state_->listener = std::thread([&server] { server.listen_after_bind(); });
  // stop() only ends a server that is already running; wait until it is, so that a stop
  // right after start cannot be missed. The socket is bound, so this takes no time.
  for (int i = 0; i < 5000 && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server.is_running()) {
    // Joins the listener before the exception leaves.
    stop();
    throw std::runtime_error("local server: did not start serving");
  }
}

void LocalServer::stop() {
  {
    std::lock_guard lock(state_->mutex);
    // Must come before the server's own stop: a handler in a long stall would otherwise keep the
    // join below waiting. Setting it under the mutex keeps a stall from missing the signal between
    // its test and its sleep.
    state_->stopping = true;
  }
  state_->changed.notify_all();
  // False when the server was not started or was already stopped, so those calls do nothing more.
  // Do not call this from a handler, since the join waits for handlers to end.
  if (state_->listener.joinable()) {
    state_->server->stop();
    state_->listener.join();
  }
}

// Returns 0 until start has bound the socket, even with a fixed port configured.
int LocalServer::port() const { return state_->port; }

std::string LocalServer::baseUrl() const { return fmt::format("https://127.0.0.1:{}", state_->port); }

void LocalServer::scriptFault(const std::string& path, Fault fault) {
  std::lock_guard lock(state_->mutex);
  // The key is compared with the whole request path, so a fault on a prefix route's path does not
  // reach the paths below it.
  state_->faults[path].push_back(std::move(fault));
}

void LocalServer::clearFaults() {
  std::lock_guard lock(state_->mutex);
  // A request that has already taken its fault works on a copy, so a stall in progress runs on.
  state_->faults.clear();
}

std::vector<ReceivedRequest> LocalServer::received() const {
  std::lock_guard lock(state_->mutex);
  return {state_->requests.begin(), state_->requests.end()};
}

std::vector<ReceivedRequest> LocalServer::received(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  std::vector<ReceivedRequest> selected;
  for (const ReceivedRequest& request : state_->requests) {
    if (request.path == path) selected.push_back(request);
  }
  return selected;
}

void LocalServer::clearReceived() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
  state_->dropped = 0;
  // Keeps requests still being handled from writing their replies into entries logged after the
  // clear.
  ++state_->requestsGeneration;
}

// Counts only what the log still holds: with keepRequests 3, waiting for 5 runs into the timeout.
bool LocalServer::waitForRequests(const std::string& path, size_t count,
                                  std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] {
    size_t seen = 0;
    for (const ReceivedRequest& request : state_->requests)
      seen += path.empty() || request.path == path ? 1 : 0;
    return seen >= count;
  });
}

void LocalServer::setRequestObserver(std::function<void(const ReceivedRequest&)> observer) {
  std::lock_guard lock(state_->mutex);
  // A request that copied the old observer may still call it after this returns.
  state_->observer = std::move(observer);
}

}  // namespace tlx::local_service
