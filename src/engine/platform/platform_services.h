#pragma once
// What the operating system offers a game beyond the window: opening an outside link in the
// system's browser or store application, and the game's own package identifier as the
// platform knows it (the Android activity's package name; on the desktop the program sets it).
//
// Links go to a UrlOpener backend. Only http, https and market links are handed on; anything
// else is refused with a log line. Without a backend (headless runs, tests) an accepted link is
// only recorded, so no outside program ever starts there.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Starts the opener for one link; false when it could not be started.
  virtual bool Open(const std::string& url) = 0;
};

// The system's opener. On the desktop: `xdg-open` started directly with the link as its one
// argument (no shell in between); finished openers are reaped on the next call and when this
// goes. In the web build: the browser, in a new tab (url_opener_web.cpp).
class SystemUrlOpener : public UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemUrlOpener() override;
  SystemUrlOpener(const SystemUrlOpener&) = delete;
  SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;
  bool Open(const std::string& url) override;

 private:
  void Reap(bool block);
  std::string program_;
  std::vector<int> children_;
};

// Remembers every link it is asked to open and answers `answer`.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    urls.push_back(url);
    return answer;
  }
  std::vector<std::string> urls;
  bool answer = true;
};

class PlatformServices : public System {
 public:
  // The world's services, added on first use (no opener backend: links are recorded only).
  static PlatformServices& Of(World& world);

  // Hands `url` to the opener when it is an http, https or market link; every other link is
  // refused and logged. True when the opener was started (or recorded without a backend).
  bool OpenUrl(std::string_view url);
  static bool IsOpenableUrl(std::string_view url);
  // Every link that was handed on, in order (for run summaries and tests).
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener) { opener_ = std::move(opener); }
  UrlOpener* urlOpener() const { return opener_.get(); }

  // The game's package identifier ("com.maker.game"); empty when the platform has none.
  const std::string& appIdentifier() const { return appIdentifier_; }
  void SetAppIdentifier(std::string id) { appIdentifier_ = std::move(id); }

 private:
  std::unique_ptr<UrlOpener> opener_;
  std::vector<std::string> opened_;
  std::string appIdentifier_;
};

}  // namespace engine
