/*
 * Keeps a list of scene builders and swaps the world from one scene to the next. LoadScene and
 * LoadSceneAsync only note a position in the list; ProcessPendingLoad later takes the note and
 * hands the entry to Build, while LoadSceneNow goes to Build directly. Build empties the world,
 * runs the builder and then tells the listeners. A plain load goes before a background one, and
 * one call of ProcessPendingLoad builds at most one scene.
 */
#include "engine/core/scenes.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// Names are unique: a known name gets its index and builder replaced in place. Its position stays
// the same, so a load already waiting on it runs the new builder.
void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
  for (auto& e : entries_)
    if (e.name == name) {
      e.buildIndex = buildIndex;
      e.builder = std::move(builder);
      return;
    }
  entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::Has(std::string_view name) const { return FindEntry(name) != nullptr; }

int SceneManager::IndexOf(std::string_view name) const {
  const Entry* e = FindEntry(name);
  return e ? e->buildIndex : -1;
}

std::string SceneManager::NameOf(int buildIndex) const {
  const Entry* e = FindEntry(buildIndex);
  return e ? e->name : std::string();
}

std::vector<SceneInfo> SceneManager::registered() const {
  std::vector<SceneInfo> out;
  for (auto& e : entries_) out.push_back({e.name, e.buildIndex});
  return out;
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

// Build indices are not checked for duplicates; if two scenes share one, the scene registered
// first is found.
const SceneManager::Entry* SceneManager::FindEntry(int buildIndex) const {
  for (auto& e : entries_)
    if (e.buildIndex == buildIndex) return &e;
  return nullptr;
}

bool SceneManager::LoadScene(std::string_view name) {
  // The last request wins, and an unknown scene turns the position into kNone, which also drops a
  // load asked for earlier.
  pending_ = PositionOf(FindEntry(name));
  if (pending_ == kNone) Log::Error("scenes: no scene named '", name, "'");
  return pending_ != kNone;
}

bool SceneManager::LoadScene(int buildIndex) {
  pending_ = PositionOf(FindEntry(buildIndex));
  if (pending_ == kNone) Log::Error("scenes: no scene with build index ", buildIndex);
  return pending_ != kNone;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  const Entry* e = FindEntry(name);
  if (!e) {
    Log::Error("scenes: no scene named '", name, "'");
    return nullptr;
  }
  pendingAsync_ = std::make_shared<AsyncLoad>();
  pendingAsyncEntry_ = PositionOf(e);
  pendingAsyncFrame_ = world_.frameCount();
  return pendingAsync_;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  const Entry* e = FindEntry(buildIndex);
  if (!e) {
    Log::Error("scenes: no scene with build index ", buildIndex);
    return nullptr;
  }
  // Names are unique, so the lookup by name comes back to this same entry.
  return LoadSceneAsync(e->name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  const Entry* e = FindEntry(name);
  if (!e) {
    Log::Error("scenes: no scene named '", name, "'");
    return false;
  }
  Build(*e);
  return true;
}

void SceneManager::ProcessPendingLoad() {
  if (pending_ != kNone) {
    // The request is cleared before the build, so a load that the builder or a listener asks for
    // is kept for the next call.
    size_t at = std::exchange(pending_, kNone);
    Build(entries_[at]);
    return;
  }
  // A background load is built at the end of a later frame than the one that asked.
  if (pendingAsync_ && world_.frameCount() > pendingAsyncFrame_) {
    // Asked in frame 10, the load fails the test 10 > 10 at the end of that frame and passes with
    // 11 > 10 in the next. The handle is moved out first, so that a background load requested
    // during the build gets its own slot.
    auto load = std::move(pendingAsync_);
    size_t at = std::exchange(pendingAsyncEntry_, kNone);
    load->progress = 0.9f;
    Build(entries_[at]);
    load->progress = 1;
    load->isDone = true;
  }
}

void SceneManager::Build(const Entry& e) {
  // Copies: the builder may register scenes, which can move the entries.
  std::string name = e.name;
  int index = e.buildIndex;
  SceneBuilder builder = e.builder;
  world_.ClearScene();
  // What the old scene stored (also while it was removed) is on the disk before the next one reads.
  world_.settings().Flush();
  // Set before the builder runs, so code called from it already sees the new scene as the active
  // one.
  active_ = {name, index};
  {
    World::BuildScope scope(world_);
    builder(world_);
  }
  // Listeners may add or remove listeners while they are called. Working from a copy of the ids,
  // in the order they were added, skips removed ones and leaves new ones for the next load.
  std::vector<int> ids;
  for (auto& [id, l] : listeners_) ids.push_back(id);
  for (int id : ids)
    if (auto it = listeners_.find(id); it != listeners_.end()) it->second(active_);
}

int SceneManager::AddLoadedListener(Listener l) {
  int id = nextListener_++;
  listeners_[id] = std::move(l);
  return id;
}

void SceneManager::RemoveLoadedListener(int id) { listeners_.erase(id); }

}  // namespace engine
