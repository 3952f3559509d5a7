// The downloader against a local server: good answers arrive on the main thread's Pump, every
// bad answer fails with a reason and no picture, several fetches run at once, and cancelled or
// orphaned fetches never call back.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/platform/web_picture.h"
#include "engine/platform/web_requests.h"
#include "engine/render/screenshot.h"
#include "support/http_test_server.h"

namespace {

using engine::FetchResult;
using engine::PictureLimits;
using engine::PictureResult;
using engine::WebRequests;
using testnet::HttpTestServer;
using testnet::Route;

// Encodes a picture of one flat colour, so that a test can check any pixel of the decoded texture.
// The bytes are returned as a string because that is the form a route's body takes here.
std::string PngBytes(int w, int h) {
  std::vector<engine::Rgba8> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), engine::Rgba8{200, 40, 40, 255});
  auto bytes = engine::EncodePng(w, h, pixels);
  return {bytes.begin(), bytes.end()};
}

Route Png(int w, int h) { return Route::Ok("image/png", PngBytes(w, h)); }

// Pumps like the frame loop would until `done` holds or ten seconds pass.
template <class F>
bool PumpUntil(WebRequests& web, F done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    // A fetch that never finishes makes the test fail after ten seconds instead of hanging it.
    if (std::chrono::steady_clock::now() > until) return false;
    web.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Fetches one picture and pumps until its answer is in, good or bad. The result is empty only if
// the wait timed out, which has then already been reported as a failure.
std::optional<PictureResult> FetchOne(WebRequests& web, const std::string& url, const PictureLimits& limits = {}) {
  std::optional<PictureResult> got;
  // The ticket has to stay in scope while pumping, because dropping it cancels the fetch. The
  // callback writes to `got` by reference, and it runs inside the Pump calls below.
  auto ticket = engine::FetchPicture(web, url, "pic", [&](PictureResult&& r) { got = std::move(r); }, limits);
  EXPECT_TRUE(PumpUntil(web, [&] { return got.has_value(); })) << url;
  return got;
}

class WebRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }
  HttpTestServer server;
  // Declared after the server, so the downloader is destroyed first, while the server is still
  // there.
  WebRequests web;
};

TEST_F(WebRequestsTest, AGoodPictureArrivesAsATextureOfItsSize) {
  server.Serve("/ad.png", Png(24, 12));
  auto got = FetchOne(web, server.Url("/ad.png"));
  ASSERT_TRUE(got && got->texture) << (got ? got->error : "nothing");
  EXPECT_EQ(got->texture->width(), 24);
  EXPECT_EQ(got->texture->height(), 12);
  EXPECT_EQ(got->texture->name(), "pic");
  EXPECT_EQ(got->texture->GetPixel(3, 3), (engine::Rgba8{200, 40, 40, 255}));
  EXPECT_TRUE(got->error.empty());
}

TEST_F(WebRequestsTest, EveryBadAnswerLeavesNoPictureAndSaysWhy) {
  PictureLimits limits;
  // 400 ms is well under the 3 s of the slow route, and 64 * 1024 is the 65536 that the expected
  // messages name. The huge body has 204800 bytes; the endless one has no end and must be stopped
  // by the same limit.
  limits.fetch.timeoutMs = 400;
  limits.fetch.maxBytes = 64 * 1024;
  server.Serve("/missing.png", Route::Status(404, "gone"));
  server.Serve("/page.html", Route::Ok("text/html", "<html>not a picture</html>"));
  server.Serve("/huge.png", Route::Ok("image/png", std::string(200 * 1024, 'p')));
  server.Serve("/slow.png", Route::Slow("image/png", PngBytes(4, 4), 3.0));
  server.Serve("/endless.png", Route::Endless("image/png"));
  server.Serve("/to-file.png", Route::Redirect("file:///etc/passwd"));
  // Redirects to itself, so only a limit on the number of redirects ends this fetch.
  server.Serve("/loop.png", Route::Redirect("/loop.png"));
  // One pixel wider than the 4096 the error text names, though the file itself is small: the size
  // of the picture is checked apart from the number of bytes.
  server.Serve("/wide.png", Png(4097, 1));
  struct Case {
    std::string url;
    std::string reason;  // a part of the error text
  };
  const Case cases[] = {
      {server.Url("/missing.png"), "HTTP 404"},
      {server.Url("/page.html"), "no picture"},
      {server.Url("/huge.png"), "larger than 65536 bytes"},
      {server.Url("/slow.png"), "within 400 ms"},
      {server.Url("/endless.png"), "larger than 65536 bytes"},
      {server.Url("/to-file.png"), "not http or https"},
      {server.Url("/loop.png"), "redirects"},
      {server.Url("/wide.png"), "4097x1 is larger than 4096"},
      {"file:///etc/passwd", "only http and https"},
      {"ftp://127.0.0.1/x.png", "only http and https"},
      {"", "empty"},
      {"http://", "no host"},
      {"http://127.0.0.1/a b.png", "spaces"},
  };
  // One downloader serves the cases in turn, so this also shows that a failed fetch does not
  // disturb the next. The last five links are turned down for their form, with a reason given the
  // same way as for a server's bad answer.
  for (const Case& c : cases) {
    auto got = FetchOne(web, c.url, limits);
    ASSERT_TRUE(got) << c.url;
    EXPECT_EQ(got->texture, nullptr) << c.url;
    EXPECT_NE(got->error.find(c.reason), std::string::npos) << c.url << ": " << got->error;
  }
}

TEST_F(WebRequestsTest, PlainFetchGivesTheBytesAndTheStatus) {
  server.Serve("/data", Route::Ok("text/plain", "hello"));
  std::optional<FetchResult> got;
  web.Fetch(server.Url("/data"), [&](FetchResult&& r) { got = std::move(r); });
  ASSERT_TRUE(PumpUntil(web, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(std::string(got->body.begin(), got->body.end()), "hello");
}

TEST_F(WebRequestsTest, CallbacksRunOnlyInPumpNeverInsideFetch) {
  bool called = false;
  // The link is refused for its scheme, yet the failure is queued like any other answer: it counts
  // as pending until Pump delivers it, and Pump returns the number of callbacks it ran.
  web.Fetch("file:///x", [&](FetchResult&&) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(web.pending(), 1u);
  EXPECT_EQ(web.Pump(), 1);
  EXPECT_TRUE(called);
  EXPECT_EQ(web.pending(), 0u);
}

TEST_F(WebRequestsTest, SeveralFetchesRunAtOnceAndEachFinishesOnItsOwn) {
  server.Serve("/slow", Route::Slow("text/plain", "slow", 1.5));
  server.Serve("/fast", Route::Ok("text/plain", "fast"));
  std::vector<std::string> order;
  auto note = [&](FetchResult&& r) { order.emplace_back(r.body.begin(), r.body.end()); };
  // The slow one is started first and takes 1.5 s. Were fetches run one after another, "slow"
  // would come first in the list.
  web.Fetch(server.Url("/slow"), note);
  web.Fetch(server.Url("/fast"), note);
  ASSERT_TRUE(PumpUntil(web, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(WebRequestsTest, ACancelledOrDroppedTicketNeverCallsBack) {
  server.Serve("/late", Route::Slow("text/plain", "late", 0.3));
  int calls = 0;
  const engine::FetchId id = web.Fetch(server.Url("/late"), [&](FetchResult&&) { ++calls; });
  // Cancels by id here; the ticket on the next line does the same by going out of scope at the
  // closing brace.
  web.Cancel(id);
  { auto ticket = web.FetchWithTicket(server.Url("/late"), [&](FetchResult&&) { ++calls; }); }
  EXPECT_EQ(web.pending(), 0u);
  // Twice the 0.3 s the server takes, so both answers have had time to come back before the
  // pumping starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  for (int i = 0; i < 20; ++i) web.Pump();
  EXPECT_EQ(calls, 0);
}

TEST(WebRequestsLifetime, ATicketOutlivingItsDownloaderIsHarmless) {
  HttpTestServer server;
  server.Serve("/late", Route::Slow("text/plain", "late", 0.2));
  engine::FetchTicket ticket;
  {
    WebRequests web;
    // The ticket is moved to a variable outside this block, so it outlives the downloader that
    // issued it. Cancelling it afterwards must be a quiet no-op that touches nothing of the
    // destroyed downloader.
    ticket = web.FetchWithTicket(server.Url("/late"), [](FetchResult&&) { FAIL() << "called after its downloader went"; });
  }
  ticket.Cancel();
  SUCCEED();
}

}  // namespace
