#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

using SceneBuilder = std::function<void(World&)>;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

// Progress of a background load; isDone once the new scene is in place.
struct AsyncLoad {
  bool isDone = false;
  float progress = 0;
};

// Scenes are builders registered by name and build index. Loads happen at the end of the frame
// they are asked in; a background load is built in a later frame, never in the asking one.
class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  void Register(std::string name, int buildIndex, SceneBuilder builder);
  bool Has(std::string_view name) const;
  int IndexOf(std::string_view name) const;
  std::string NameOf(int buildIndex) const;
  std::vector<SceneInfo> registered() const;

  // Returns false (and logs) for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  // Builds a scene now (start-up, tests); outside the frame loop only.
  bool LoadSceneNow(std::string_view name);

  const SceneInfo& activeScene() const { return active_; }

  using Listener = std::function<void(const SceneInfo&)>;
  int AddLoadedListener(Listener l);
  void RemoveLoadedListener(int id);

  // Called by the world at the end of a frame.
  void ProcessPendingLoad();

 private:
  struct Entry {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
  };
  // Pending loads keep a position in the list, never a pointer into it: registering a scene
  // may move the entries. Entries are only ever added, so a position stays valid.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  const Entry* FindEntry(std::string_view name) const;
  const Entry* FindEntry(int buildIndex) const;
  size_t PositionOf(const Entry* e) const { return e ? static_cast<size_t>(e - entries_.data()) : kNone; }
  void Build(const Entry& e);

  World& world_;
  std::vector<Entry> entries_;
  SceneInfo active_;
  size_t pending_ = kNone;
  std::shared_ptr<AsyncLoad> pendingAsync_;
  size_t pendingAsyncEntry_ = kNone;
  long pendingAsyncFrame_ = -1;  // the asking frame; the build happens after it
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
