/*
 * Draws a fixed set of PNG pictures and serves them over HTTP from a background thread. The
 * constructor opens the listening socket and starts the thread last; the thread accepts a
 * connection, answers it, closes it and goes back to waiting. The picture map, socket and port are
 * set before the thread starts and stay unchanged while it runs, so only the stop flag has to be
 * atomic. Waits for connections and request bytes have short timeouts, so that the flag is
 * noticed.
 */
#include "app/arena/picture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"

namespace arena_app {
namespace {

// The limit is tested before each read of up to 1024 bytes, so a request can reach 8191 + 1024 =
// 9215 bytes.
constexpr size_t kMaxRequest = 8192;

PictureServer::File Png(const engine::Texture& t) {
  return {"image/png", engine::EncodePng(t.width(), t.height(), t.pixels())};
}

// A sunset banner: sky gradient, a sun and hills, so a wrong crop or stretch shows at once.
std::shared_ptr<engine::Texture> Banner(int w, int h) {
  auto t = engine::Texture::Gradient(w, h, {0.98f, 0.55f, 0.3f, 1}, {0.45f, 0.2f, 0.55f, 1});
  // For the 640x280 banner the sun is centred at (448, 126) with a radius of 56.
  const float sunX = w * 0.7f, sunY = h * 0.45f, sunR = h * 0.2f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = x - sunX, dy = y - sunY;
      if (dx * dx + dy * dy < sunR * sunR) t->SetPixel(x, y, {255, 230, 120, 255});
      const float hill = h * (0.72f + 0.08f * std::sin(x * 0.02f));
      // Since y stays below h, the added green is at most 59 and the sum at most 169, which fits a
      // byte.
      if (y > hill) t->SetPixel(x, y, {40, static_cast<uint8_t>(110 + (y * 60) / h), 70, 255});
    }
  return t;
}

}  // namespace

// The keys must match the paths in AdvertRecords::Record exactly, or the game gets a 404 for the
// picture.
std::map<std::string, PictureServer::File> MakeAdvertPictures() {
  std::map<std::string, PictureServer::File> files;
  files["/ad/banner.png"] = Png(*Banner(640, 280));
  files["/ad/tile1.png"] = Png(*engine::Texture::Checker(192, 6, {0.2f, 0.6f, 0.95f, 1}, {0.9f, 0.95f, 1, 1}));
  files["/ad/tile2.png"] = Png(*engine::Texture::Gradient(192, 192, {0.4f, 0.9f, 0.4f, 1}, {0.1f, 0.45f, 0.15f, 1}));
  files["/ad/tile3.png"] = Png(*engine::Texture::Checker(192, 3, {0.95f, 0.35f, 0.35f, 1}, {1, 0.85f, 0.4f, 1}));
  files["/ad/icon.png"] = Png(*engine::Texture::Coin(128));
  return files;
}

PictureServer::PictureServer(std::map<std::string, File> files) : files_(std::move(files)) {
#ifdef __EMSCRIPTEN__
  // A page cannot listen for connections: the browser's adverts show no pictures.
  engine::Log::Info("desktop host: no advert picture server in the browser");
  return;
#endif
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system for a free one; getsockname below reads back which it chose.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
    engine::Log::Warning("desktop host: the advert picture server could not start; native adverts show no pictures");
    if (listen_ >= 0) ::close(listen_);
    // Resetting to -1 makes running() false and keeps the destructor from closing the socket a
    // second time.
    listen_ = -1;
    return;
  }
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

PictureServer::~PictureServer() {
  stop_ = true;
  // The thread still polls the listening socket, so it must have ended before the socket is
  // closed.
  if (thread_.joinable()) thread_.join();
  if (listen_ >= 0) ::close(listen_);
}

std::string PictureServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void PictureServer::Serve() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    // Answer may return early at several points, so the connection is closed here and not inside
    // it.
    Answer(fd);
    ::close(fd);
  }
}

void PictureServer::Answer(int fd) {
  std::string request;
  char buffer[1024];
  // One deadline covers the whole request, so a client that trickles bytes cannot hold up the only
  // thread by restarting the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest && !stop_ &&
         std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  const size_t a = request.find(' ');
  const size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
  // The path lies between the first two spaces: "GET /ad/icon.png HTTP/1.1" has them at 3 and 16,
  // giving 12 characters. Without both spaces the path is empty and matches no picture.
  const std::string path = b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
  auto it = files_.find(path);
  const bool found = request.rfind("GET ", 0) == 0 && it != files_.end();
  static const File kMissing{"text/plain", {'n', 'o', 't', ' ', 'f', 'o', 'u', 'n', 'd'}};
  const File& file = found ? it->second : kMissing;
  const std::string head = std::string("HTTP/1.0 ") + (found ? "200 OK" : "404 Not Found") +
                           "\r\nContent-Type: " + file.contentType + "\r\nContent-Length: " +
                           std::to_string(file.body.size()) + "\r\nConnection: close\r\n\r\n";
  std::string answer = head;
  answer.append(file.body.begin(), file.body.end());
  std::string_view left = answer;
  while (!left.empty() && !stop_) {
    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
    // connection into an error return instead of a SIGPIPE, which by default would end the
    // program.
    const ssize_t n = ::send(fd, left.data(), left.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    left.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace arena_app
