#pragma once
// One background thread for file work (making folders, reading and writing package files), so
// that a frame never waits for the disk. Jobs run in the order they were queued. Results come
// back through a MainThreadInbox, which the owner empties on the main thread. Without threads (the
// web build) a job runs when it is queued.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

// Work for the main thread, posted from any thread.
class MainThreadInbox {
 public:
  void Post(std::function<void()> work);
  // Main thread: runs what was posted before the call; work posted meanwhile waits.
  void RunPosted();

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

class FileWorker {
 public:
  FileWorker();
  // Finishes every queued job first (a package written to the cache is not lost at exit).
  ~FileWorker();
  FileWorker(const FileWorker&) = delete;
  FileWorker& operator=(const FileWorker&) = delete;

  void Queue(std::function<void()> job);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
