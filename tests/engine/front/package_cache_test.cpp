// Content packages: the file format's bounds and errors, and the download cache that fetches,
// keeps and serves them without ever answering inside the asking call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/packages/content_package.h"
#include "engine/packages/package_cache.h"
#include "support/http_test_server.h"

namespace {

namespace fs = std::filesystem;
using engine::ContentPackage;
using engine::PackageCache;
using engine::PackageEntry;
using engine::PackageResult;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Fails the test if writing reports an error, so callers can treat the result as a valid file.
Bytes Package(std::vector<PackageEntry> entries) {
  std::string error;
  Bytes out = engine::WriteContentPackage(entries, error);
  EXPECT_EQ(error, "");
  return out;
}

Bytes TwoEntries() { return Package({{"greeting.txt", Text("hello")}, {"numbers", {1, 2, 3}}}); }

// Stores the value lowest byte first, as the header does, to overwrite a size inside a finished
// file.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// --- the file format ---

TEST(ContentPackageFile, ReadsBackWhatWasWritten) {
  std::string error;
  auto package = engine::ReadContentPackage(TwoEntries(), error);
  ASSERT_TRUE(package) << error;
  ASSERT_EQ(package->entries.size(), 2u);
  EXPECT_EQ(package->entries[0].name, "greeting.txt");
  EXPECT_EQ(package->Find("greeting.txt")->data, Text("hello"));
  EXPECT_EQ(package->Find("numbers")->data, (Bytes{1, 2, 3}));
  EXPECT_EQ(package->Find("other"), nullptr);
}

TEST(ContentPackageFile, EveryCutOfAFileIsAClearError) {
  const Bytes whole = TwoEntries();
  // Runs through every prefix, from the empty file to the one lacking just its last byte. None may
  // be read, and each must leave an error text.
  for (size_t n = 0; n < whole.size(); ++n) {
    std::string error;
    EXPECT_FALSE(engine::ReadContentPackage(std::span(whole).first(n), error)) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
}

// One way to damage a valid file, with the part of the error text that must name it.
struct BadFile {
  const char* what;
  std::function<void(Bytes&)> spoil;
  const char* error;
};

TEST(ContentPackageFile, DamagedFilesAreRefusedWithWhatIsWrong) {
  // The offsets are those of the header: the mark at 0, the format at 4, the entry count in bytes
  // 6 and 7, the body size at 8. For example, 0x01 and 0x10 make a count of 0x1001, or 4097, over
  // the limit of 256. A body as long as the whole file cannot fit behind the header. The two wrong
  // counts are expected to surface while entries are read, not as a checksum error.
  const BadFile cases[] = {
      {"no mark", [](Bytes& b) { b[0] = 'X'; }, "no CPKG mark"},
      {"unknown format", [](Bytes& b) { b[4] = 9; }, "format 9 is not known"},
      {"too many entries", [](Bytes& b) { b[6] = 0x01; b[7] = 0x10; }, "more than 256 entries"},
      {"huge body", [](Bytes& b) { PutU32(b, 8, 0x7fffffff); }, "larger than"},
      {"body longer than the file", [](Bytes& b) { PutU32(b, 8, static_cast<uint32_t>(b.size())); }, "cut off"},
      {"a flipped data byte", [](Bytes& b) { b[b.size() - 1] ^= 0x40; }, "checksum"},
      {"bytes after the body", [](Bytes& b) { b.push_back(0); }, "bytes after the body"},
      {"one entry fewer than there are", [](Bytes& b) { b[6] = 1; }, "bytes after the last entry"},
      {"one entry more than there are", [](Bytes& b) { b[6] = 3; }, "entry 3: cut off before its name"},
  };
  for (const BadFile& c : cases) {
    // Each case starts from a fresh file, so one kind of damage cannot mask another.
    Bytes file = TwoEntries();
    c.spoil(file);
    std::string error;
    EXPECT_FALSE(engine::ReadContentPackage(file, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ContentPackageFile, NamesAndSizesAreBoundedOnWritingToo) {
  // In order: an empty name, a name of 65 letters, a control character, the same name twice, and
  // data one byte over the limit.
  const std::vector<std::vector<PackageEntry>> bad = {
      {{"", {}}},
      {{std::string(65, 'n'), {}}},
      {{"bell\a", {}}},
      {{"twice", {}}, {"twice", {}}},
      {{"big", Bytes(ContentPackage::kMaxEntryBytes + 1)}},
  };
  for (const auto& entries : bad) {
    std::string error;
    // Failure is an empty result together with an error text; nothing half-written comes back.
    EXPECT_TRUE(engine::WriteContentPackage(entries, error).empty()) << entries[0].name;
    EXPECT_FALSE(error.empty());
  }
}

// --- the cache ---

class Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests that run at the same time apart. The folder is
    // cleared first because an earlier run may have had the same id.
    dir = fs::temp_directory_path() / ("arena-packages-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "source");
  }
  void TearDown() override {
    // With an error code, a failed clean-up does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Source(const char* name, const Bytes& bytes) {
    const fs::path p = dir / "source" / name;
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before its path is handed out.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  // Steps frames (with a little real time for the file thread) until `done` holds.
  static bool RunUntil(engine::World& world, const std::function<bool()>& done) {
    // Gives up after 2000 frames, at least 2 s, so a missing answer fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && !done(); ++i) {
      world.Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Downloads through a fresh cache on `folder` and returns the answer.
  static std::optional<PackageResult> Download(engine::World& world, PackageCache& cache, const std::string& address) {
    std::optional<PackageResult> answer;
    cache.Download(address, 1, [&](const PackageResult& r) { answer = r; });
    // Checked before any frame runs: callers rely on the callback never arriving while they are
    // still inside their own call.
    EXPECT_FALSE(answer) << "answered inside the call";
    RunUntil(world, [&] { return answer.has_value(); });
    return answer;
  }
  std::string CacheFolder() const { return (dir / "cache").string(); }

  fs::path dir;
  // Captures the log from the fixture's construction on, so lines written while a cache is
  // installed are seen too.
  engine::LogCapture log;
};

TEST_F(Cache, BecomesReadyInALaterFrameWithItsFolderMade) {
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  // Installing must not wait for the disk. The folder is made in the background and reported in a
  // later frame.
  EXPECT_FALSE(cache.ready());
  EXPECT_TRUE(RunUntil(world, [&] { return cache.ready(); }));
  EXPECT_TRUE(fs::is_directory(CacheFolder()));
}

TEST_F(Cache, LoadsAPackageRegistersItsEntriesAndServesTheSecondRequestFromTheFolder) {
  const std::string path = Source("first.cpkg", TwoEntries());
  {
    // The inner scope destroys this world and its cache, so the second half has nothing but the
    // folder to serve from.
    engine::World world;
    PackageCache& cache = PackageCache::Install(world, CacheFolder());
    auto answer = Download(world, cache, path);  // asked before ready: waits for it
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "");
    EXPECT_FALSE(answer->fromCache);
    EXPECT_EQ(cache.fetches(), 1);
    auto entry = cache.FindEntry("greeting.txt");
    ASSERT_TRUE(entry);
    EXPECT_EQ(Bytes(entry->begin(), entry->end()), Text("hello"));
    EXPECT_EQ(cache.loaded(), std::vector<std::string>{path});
  }
  fs::remove(path);  // the cached copy is all that is left
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  // The same file under another spelling is a different key in the cache. It has to be fetched,
  // and that fails because the source has been removed.
  auto again = Download(world, cache, "file://" + path);
  ASSERT_TRUE(again);
  EXPECT_NE(again->error, "");  // another address is another package
  auto cached = Download(world, cache, path);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->error, "");
  EXPECT_TRUE(cached->fromCache);
  // The failed fetch counts as well; the request served from the folder does not.
  EXPECT_EQ(cache.fetches(), 1);  // only the file: address was fetched
  EXPECT_TRUE(cache.FindEntry("numbers"));
}

TEST_F(Cache, AMemoryOnlyCacheServesARepeatFromMemoryAndFileAddressesWork) {
  engine::World world;  // in-memory settings: no folder
  PackageCache& cache = PackageCache::Of(world);
  // No folder means the repeat below can come from memory alone, and the fetch count stays at 1.
  EXPECT_EQ(cache.folder(), "");
  const std::string path = Source("first.cpkg", TwoEntries());
  auto first = Download(world, cache, "file://" + path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->error, "");
  auto second = Download(world, cache, "file://" + path);
  EXPECT_TRUE(second->fromCache);
  EXPECT_EQ(cache.fetches(), 1);
}

TEST_F(Cache, FailuresAnswerWithAnErrorTextAndKeepNothing) {
  Bytes damaged = TwoEntries();
  // Flipping one bit of the last data byte leaves the sizes right, so the checksum has to catch
  // it.
  damaged.back() ^= 1;
  // The first 20 bytes lie before the changed one, so this file's fault is its length, and it must
  // be reported as cut off.
  const Bytes cut(damaged.begin(), damaged.begin() + 20);
  struct Case {
    std::string address;
    const char* error;
  };
  const Case cases[] = {
      {(dir / "source" / "missing.cpkg").string(), "no file"},
      {Source("damaged.cpkg", damaged), "checksum"},
      {Source("short.cpkg", cut), "cut off"},
      {(dir / "source").string(), "no regular file"},
      {"gopher://example.org/x.cpkg", "no way to fetch 'gopher:'"},
  };
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  for (const Case& c : cases) {
    auto answer = Download(world, cache, c.address);
    ASSERT_TRUE(answer) << c.address;
    EXPECT_NE(answer->error.find(c.error), std::string::npos) << answer->error;
    // The address has to be in the text too, so a log line tells which package failed.
    EXPECT_NE(answer->error.find(c.address), std::string::npos) << answer->error;
  }
  EXPECT_TRUE(cache.loaded().empty());
  for (int i = 0; i < 30; ++i) {  // give a wrongly queued write its time
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The folder exists, but no bad download was stored in it, so a later request cannot be answered
  // with one.
  EXPECT_TRUE(fs::is_empty(CacheFolder()));
}

TEST_F(Cache, ADamagedCachedCopyIsFetchedAgain) {
  const std::string path = Source("first.cpkg", TwoEntries());
  // The garbage goes under the very name the cache will look for, with version 1 as Download asks.
  // Otherwise it would not be found and nothing would be tested.
  const fs::path cached = fs::path(CacheFolder()) / PackageCache::CacheFileName(path, 1);
  fs::create_directories(CacheFolder());
  std::ofstream(cached, std::ios::binary) << "garbage";
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  auto answer = Download(world, cache, path);
  EXPECT_EQ(answer->error, "");
  EXPECT_FALSE(answer->fromCache);
  EXPECT_TRUE(log.Contains("does not read"));
  // The good copy is written after the answer, so its size has to be waited for. With an error
  // code, file_size returns a huge value for a missing file instead of throwing, and the loop goes
  // on.
  EXPECT_TRUE(RunUntil(world, [&] {
    std::error_code ec;
    return fs::file_size(cached, ec) == TwoEntries().size();
  }));
}

TEST_F(Cache, AnotherSchemeGoesToItsFetcherWhichMayAnswerFromAnyThread) {
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  std::vector<std::string> asked;
  std::vector<std::thread> threads;
  // Registered in capitals and asked for in small letters: schemes are matched without regard to
  // case.
  cache.SetFetcher("HTTPS", [&](const std::string& address, size_t maxBytes, engine::PackageFetchDone done) {
    asked.push_back(address);
    EXPECT_EQ(maxBytes, ContentPackage::kMaxFileBytes);
    // The thread takes its own copy of done because the fetcher returns before the answer is
    // given.
    threads.emplace_back([done] { done({TwoEntries(), ""}); });
  });
  auto answer = Download(world, cache, "https://cdn.example.org/packs/first.cpkg");
  // Joined before the assertion: a failed ASSERT_TRUE returns at once, and destroying a thread
  // that is still joinable ends the process.
  for (auto& t : threads) t.join();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error, "");
  EXPECT_EQ(asked, std::vector<std::string>{"https://cdn.example.org/packs/first.cpkg"});
  EXPECT_TRUE(cache.FindEntry("greeting.txt"));
}

TEST(PackageCacheNames, KeepSafeLettersADigestAndTheVersion) {
  // Only the part after the last slash is kept, so the ".." cannot lead out of the folder, and the
  // semicolon becomes an underscore.
  const std::string a = PackageCache::CacheFileName("https://x.org/a b/../pack;rm.cpkg", 3);
  EXPECT_EQ(a.substr(0, 12), "pack_rm.cpkg");
  EXPECT_TRUE(a.ends_with(".v3.cpkg"));
  EXPECT_EQ(a.find('/'), std::string::npos);
  // Both addresses end in the same file name, so the digest has to tell them apart. On the next
  // line it is the version that does.
  EXPECT_NE(PackageCache::CacheFileName("/one/p.cpkg", 1), PackageCache::CacheFileName("/two/p.cpkg", 1));
  EXPECT_NE(PackageCache::CacheFileName("/one/p.cpkg", 1), PackageCache::CacheFileName("/one/p.cpkg", 2));
}

// --- packages over the network, through the world's downloader ---

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Larger than a picture may be (8 MiB), as a package may be.
Bytes LargePackage() {
  // Two entries of 5 MiB make a little over 10 MiB, so the file passes the picture limit while
  // each entry stays below it.
  return Package({{"first.bin", Bytes(5u << 20, 0x11)}, {"second.bin", Bytes(5u << 20, 0x22)}});
}

TEST_F(Cache, AnHttpPackageLargerThanAPictureLoadsAndTheSecondRequestComesFromTheFolder) {
  testnet::HttpTestServer server;
  ASSERT_TRUE(server.running());
  const Bytes large = LargePackage();
  // Makes sure the package really exceeds 8 MiB; a smaller one would load even under the picture
  // limit.
  ASSERT_GT(large.size(), 8u << 20);
  server.Serve("/packs/large.cpkg", testnet::Route::Ok("application/octet-stream", AsText(large)));
  const std::string address = server.Url("/packs/large.cpkg");
  {
    engine::World world;
    PackageCache& cache = PackageCache::Install(world, CacheFolder());
    auto answer = Download(world, cache, address);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "");
    EXPECT_FALSE(answer->fromCache);
    EXPECT_EQ(cache.fetches(), 1);
    auto entry = cache.FindEntry("second.bin");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size(), 5u << 20);
  }
  server.Serve("/packs/large.cpkg", testnet::Route::Status(404, "gone"));  // only the folder has it now
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  auto again = Download(world, cache, address);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->error, "");
  EXPECT_TRUE(again->fromCache);
  // This cache is new and its count starts at 0, so no request went out. The 404 now served would
  // have shown up as an error.
  EXPECT_EQ(cache.fetches(), 0);
  EXPECT_TRUE(cache.FindEntry("first.bin"));
}

TEST_F(Cache, TheWorldsOwnCacheFetchesHttpsToo) {
  // No TLS server here: what matters is that the address reaches the downloader, which answers
  // with its own words instead of the cache's "no way to fetch".
  engine::World world;
  // No package is expected at this address, so an error is the right result and the test looks at
  // whose words it uses.
  auto answer = Download(world, PackageCache::Of(world), "https://127.0.0.1:1/none.cpkg");
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->error, "");
  EXPECT_EQ(answer->error.find("no way to fetch"), std::string::npos) << answer->error;
}

TEST_F(Cache, BadHttpAnswersAreErrorsThatSayWhatWentWrongAndRegisterNothing) {
  testnet::HttpTestServer server;
  ASSERT_TRUE(server.running());
  // One byte over the limit, the smallest size that must be refused.
  Bytes tooLarge(ContentPackage::kMaxFileBytes + 1, 0);
  server.Serve("/missing.cpkg", testnet::Route::Status(404, "not here"));
  server.Serve("/huge.cpkg", testnet::Route::Ok("application/octet-stream", AsText(tooLarge)));
  // The transfer itself succeeds here, so it is the package reader that has to reject the page.
  server.Serve("/page.cpkg", testnet::Route::Ok("text/html", "<html>hello</html>"));
  const struct {
    const char* path;
    const char* error;
  } cases[] = {
      {"/missing.cpkg", "HTTP 404"},
      {"/huge.cpkg", "larger than"},
      {"/page.cpkg", "no CPKG mark"},
  };
  engine::World world;
  PackageCache& cache = PackageCache::Install(world, CacheFolder());
  for (const auto& c : cases) {
    auto answer = Download(world, cache, server.Url(c.path));
    ASSERT_TRUE(answer) << c.path;
    EXPECT_NE(answer->error.find(c.error), std::string::npos) << c.path << ": " << answer->error;
    EXPECT_NE(answer->error.find(server.Url(c.path)), std::string::npos) << answer->error;
  }
  // One cache served all three requests, and none of the failures may be listed as a loaded
  // package.
  EXPECT_TRUE(cache.loaded().empty());
}

}  // namespace
