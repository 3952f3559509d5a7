#include "game/publisher/LoadFromFileExample.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/packages/package_cache.h"
#include "game/publisher/ClientIde.h"
#include "game/publisher/ClientIdeMessage.h"
#include "game/publisher/ClientIdeSystem.h"

namespace game {

void LoadFromFileExample::OnEnable() {
  if (asked_) return;
  asked_ = true;
  engine::Log::Info("加载AB包");
  engine::Ref<LoadFromFileExample> self(this);
  ClientIdeSystem::Control(world(), ClientIde::ABPath, PathsCallback([self](const std::vector<std::string>& paths) {
                             if (LoadFromFileExample* loader = self.get()) loader->PathsArrived(paths);
                           }));
}

void LoadFromFileExample::PathsArrived(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  PathArr = paths;
  busy_ = true;
  StartRoutine(LoadPackages());
}

engine::Routine LoadFromFileExample::LoadPackages() {
  engine::PackageCache& cache = engine::PackageCache::Of(world());
  while (!cache.ready()) co_await engine::NextFrame{};
  const std::vector<std::string> paths = PathArr;
  const int total = static_cast<int>(paths.size());
  int count = 0;
  for (const std::string& path : paths) {
    ++count;
    StartRoutine(ShowProgress(count, total));
    if (path.empty()) continue;
    // Shared with the cache's answer, which may come after this routine has ended.
    auto answer = std::make_shared<std::optional<engine::PackageResult>>();
    cache.Download(path, kPackageVersion, [answer](const engine::PackageResult& r) { *answer = r; });
    while (!answer->has_value()) co_await engine::NextFrame{};
    if (!(*answer)->error.empty()) {
      engine::Log::Error((*answer)->error);
      busy_ = false;
      co_return;
    }
  }
  UsePackagedPictures();
  engine::Log::Info("AB包加载完成");
  busy_ = false;
  if (loadSceneWhenDone) world().scenes().LoadScene(sceneName);
}

// A picture replaces the default of its number, or adds the next one; a gap is not filled.
void LoadFromFileExample::UsePackagedPictures() {
  ClientIdeMessage* receiver = ClientIdeMessage::Instance(world());
  if (!receiver) return;
  engine::PackageCache& cache = engine::PackageCache::Of(world());
  for (size_t number = 1; number <= kMaxPackagedPictures; ++number) {
    const std::string name = "customizeImg" + std::to_string(number) + ".png";
    const auto bytes = cache.FindEntry(name);
    if (!bytes) continue;
    if (number > receiver->customizeImgArr.size() + 1) {
      engine::Log::Error("LoadFromFileExample: ", name, " comes without the pictures before it; not used");
      continue;
    }
    engine::Sprite picture = ClientIdeMessage::PictureFromBytes(*bytes, name);
    if (!picture.texture) continue;  // the refusal is logged
    if (number > receiver->customizeImgArr.size()) receiver->customizeImgArr.emplace_back();
    receiver->customizeImgArr[number - 1] = std::move(picture);
  }
}

// Moves the bar to count / total over a moment, from the step before at least (a quick step,
// such as a skipped path, still shows). It never moves back, so a slower step still running
// cannot pull it below a later one.
engine::Routine LoadFromFileExample::ShowProgress(int count, int total) {
  const float share = 1.0f / static_cast<float>(std::max(total, 1));
  const float target = static_cast<float>(count) * share;
  const float from = std::max(LodingImage ? LodingImage->fillAmount() : 0.0f, target - share);
  for (float elapsed = 0;; elapsed += world().deltaTime()) {
    engine::Image* bar = LodingImage.get();
    if (!bar) co_return;
    const float t = std::min(1.0f, elapsed / kProgressSeconds);
    bar->SetFillAmount(std::max(bar->fillAmount(), from + (target - from) * t));
    if (t >= 1.0f) co_return;
    co_await engine::NextFrame{};
  }
}

}  // namespace game
