/*
 * Answers HTTP requests from a table that maps paths to canned responses, so a test can choose
 * what its client meets. A test registers routes, builds addresses from the port the kernel
 * assigned, and may read back how often a path was requested. The accepting thread hands each
 * connection to a worker, which reads the path, copies the matching route and writes the answer
 * from that copy. The route table, hit counts and worker list share one mutex, while an atomic
 * flag tells the loops to end.
 */
#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for download tests: each path answers as its Route says,
// including the bad answers a download must survive (an error status, a slow answer, a body
// that never ends, a redirect). One thread accepts; each connection gets a thread of its own,
// and everything stops and joins when the server goes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testnet {

struct Route {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
  // An empty string leaves the header out.
  std::string location;        // sent as Location: (for redirects)
  double delaySeconds = 0;     // wait before the first byte of the answer
  bool endless = false;        // the body never ends (no length; bytes until the client gives up)

  static Route Ok(std::string type, std::string body) { return With(200, std::move(type), std::move(body)); }
  static Route Status(int status, std::string body) { return With(status, "text/plain", std::move(body)); }
  static Route Slow(std::string type, std::string body, double seconds) {
    Route r = Ok(std::move(type), std::move(body));
    r.delaySeconds = seconds;
    return r;
  }
  static Route Endless(std::string type) {
    // The body stays empty because Answer sends filler chunks for an endless route and doesn't
    // read it.
    Route r = Ok(std::move(type), "");
    r.endless = true;
    return r;
  }
  static Route Redirect(std::string location) {
    Route r = Status(302, "");
    r.location = std::move(location);
    return r;
  }

 private:
  static Route With(int status, std::string type, std::string body) {
    Route r;
    r.status = status;
    r.contentType = std::move(type);
    r.body = std::move(body);
    return r;
  }
};

class HttpTestServer {
 public:
  HttpTestServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below, so servers
    // running side by side don't collide.
    addr.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
      ::close(listen_);
      // running() reports false from here on; no accepting thread starts and port_ stays 0.
      listen_ = -1;
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~HttpTestServer() {
    stop_ = true;
    // The acceptor goes first: once it has ended, no new worker can join the list taken below.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    // Joined without holding the mutex, because a worker still in Answer may need it to look up
    // its route.
    for (auto& w : workers) w.join();
    if (listen_ >= 0) ::close(listen_);
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool running() const { return listen_ >= 0; }
  int port() const { return port_; }
  // The path is appended as it stands, so it must begin with a slash.
  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }

  void Serve(std::string path, Route route) {
    std::lock_guard lock(mutex_);
    // Serving a path again replaces its route for later requests; an answer under way keeps its
    // own copy.
    routes_[std::move(path)] = std::move(route);
  }
  // Requests seen for a path so far.
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    // A path not seen yet gets an entry of 0 here, which is why this method isn't const.
    return hits_[path];
  }

 private:
  void AcceptLoop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms timeout brings the loop back to check stop_ even when nobody connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      workers_.emplace_back([this, fd] { Answer(fd); });
    }
  }

  std::string ReadPath(int fd) {
    std::string request;
    char buffer[1024];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !stop_ &&
           std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    // The path lies between the first two spaces: "GET /a HTTP/1.0" has them at 3 and 6, giving
    // the 2 characters "/a". With fewer than two spaces the result is empty. A query string stays
    // part of the path.
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    return end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
  }

  bool Send(int fd, std::string_view data) {
    while (!data.empty()) {
      // send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns
      // a write to a closed connection into an error return instead of a SIGPIPE that would end
      // the test process.
      const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  void Answer(int fd) {
    const std::string path = ReadPath(fd);
    Route route;
    bool known = false;
    {
      std::lock_guard lock(mutex_);
      // Counted before any delay or sending, and for unregistered paths too.
      ++hits_[path];
      if (auto it = routes_.find(path); it != routes_.end()) {
        // Copied so that the lock isn't held through the delay and the sending.
        route = it->second;
        known = true;
      }
    }
    if (!known) route = Route::Status(404, "not found");
    const auto wake = std::chrono::steady_clock::now() + std::chrono::duration<double>(route.delaySeconds);
    while (!stop_ && std::chrono::steady_clock::now() < wake) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string head = "HTTP/1.0 " + std::to_string(route.status) + " Test\r\nContent-Type: " + route.contentType + "\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    // Without a length, an HTTP/1.0 client reads until the connection closes.
    if (!route.endless) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!stop_ && Send(fd, head)) {
      if (route.endless) {
        const std::string chunk(16384, 'x');
        while (!stop_ && Send(fd, chunk)) {
        }
      } else {
        Send(fd, route.body);
      }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
};

}  // namespace testnet
