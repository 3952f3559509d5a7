// The frames of a native advert whose pictures are on their way: four downloads wait on a server
// that accepted the connections and never answers, so every frame runs the waiting routines and
// the downloader's collection step. Prints the frame cost and the heap allocations per frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/bench/bench.h"
#include "content/advert_panels.h"
#include "engine/core/world.h"
#include "engine/platform/web_requests.h"
#include "game/publisher/ClientIdeMessage.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A listening socket that never accepts: connections complete in its backlog and hang.
struct SilentServer {
  int fd = -1;
  int port = 0;
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    if (fd >= 0) ::close(fd);
  }
};

int AdvertDownloadFrames(const bench::Args&) {
  SilentServer server;
  if (server.port == 0) {
    std::fprintf(stderr, "advert_downloads: no local socket\n");
    return 1;
  }
  engine::World world;
  world.CreateObject("ClientIdeMessage").AddComponent<game::ClientIdeMessage>();
  {
    engine::World::BuildScope scope(world);
    content::AddAdvertPanels(world);
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port) + "/";
  const std::string record = R"({"code":200,"adList":[{"adId":"b","creativeType":108,"imgUrlList":[")" + base +
                             R"(1.png",")" + base + R"(2.png",")" + base + R"(3.png"]}]})";
  world.host().Post("callNaviteData", record);
  world.RunFrames(30, kFrame);  // the record arrives, the downloads connect and settle
  const size_t waiting = engine::WebRequests::Of(world).pending();

  constexpr int kFrames = 3000;
  std::vector<uint64_t> allocations(kFrames);
  const auto start = std::chrono::steady_clock::now();
  for (auto& n : allocations) {
    const uint64_t before = bench::Allocations();
    world.Step(kFrame);
    n = bench::Allocations() - before;
  }
  const double usPerFrame = bench::Seconds(start) * 1e6 / kFrames;
  std::nth_element(allocations.begin(), allocations.begin() + kFrames / 2, allocations.end());
  std::printf("bench=advert_downloads downloads_waiting=%zu us_per_frame=%.2f median_allocations_per_frame=%llu\n",
              waiting, usPerFrame, static_cast<unsigned long long>(allocations[kFrames / 2]));
  return waiting == 4 ? 0 : 1;
}

bench::Registrar registrar("advert_downloads", AdvertDownloadFrames);

}  // namespace
