/*
 * Both classes are mutex-guarded queues of callables. FileWorker's thread takes jobs from the
 * front one at a time, and MainThreadInbox hands work to the thread that calls RunPosted.
 */
#include "engine/packages/file_worker.h"

#include "engine/core/threads.h"

namespace engine {

void MainThreadInbox::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
}

void MainThreadInbox::RunPosted() {
  std::deque<std::function<void()>> now;
  {
    std::lock_guard lock(mutex_);
    // The swap lets work run outside the lock, so it may call Post itself without deadlock; what
    // it posts lands in the emptied queue for the next call.
    now.swap(posted_);
  }
  for (auto& work : now) work();
}

FileWorker::FileWorker() {
  if (kHaveThreads) thread_ = std::thread([this] { Loop(); });
}

FileWorker::~FileWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void FileWorker::Queue(std::function<void()> job) {
  if (!thread_.joinable()) {  // no threads: the job runs now, still in order
    job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void FileWorker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with every queued job done
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
