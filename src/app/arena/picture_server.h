#pragma once
// A small HTTP server on 127.0.0.1 for the desktop development host: it serves the pictures of
// its native adverts, so that the game downloads them as it would from the publisher's servers.
// Paths map to fixed bodies; anything else is a 404. One thread answers one request at a time.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace arena_app {

class PictureServer {
 public:
  struct File {
    std::string contentType;
    std::vector<uint8_t> body;
  };

  // Serves `files` (by path, "/ad/banner.png") on a free port; check running().
  explicit PictureServer(std::map<std::string, File> files);
  ~PictureServer();
  PictureServer(const PictureServer&) = delete;
  PictureServer& operator=(const PictureServer&) = delete;

  bool running() const { return listen_ >= 0; }
  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;

 private:
  void Serve();
  void Answer(int fd);

  std::map<std::string, File> files_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The desktop host's advert pictures, drawn by code: a banner, three tiles and an icon.
std::map<std::string, PictureServer::File> MakeAdvertPictures();

}  // namespace arena_app
