/*
 * Answers reads from a map in memory and carries writes to SettingsFile as batches in a queue. The
 * setters end in Submit, which changes the map first and then queues the batch; WriterLoop applies
 * it on its own thread or, without threads, WriteQueueNow does so on the caller's. The map has no
 * lock and belongs to the calling thread, mutex_ guards the queue and flags shared with the
 * writer, and status_ is atomic because both sides use it. A batch that failed for a reason that
 * may pass stays at the front, and later ones are merged into it.
 */
#include "engine/core/settings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/store_lock.h"
#include "engine/core/store_sync.h"
#include "engine/core/threads.h"

namespace engine {
namespace {

// The pause doubles after each failure up to the longest: 250 ms, 500 ms, 1 s, 2 s, 4 s, 8 s, then
// 8 s each time. A successful write starts it over.
constexpr auto kFirstRetry = std::chrono::milliseconds(250);
constexpr auto kLongestRetry = std::chrono::seconds(8);
constexpr auto kQuitWait = std::chrono::seconds(2);  // for a locked or full store at the end
constexpr auto kQuitRetry = std::chrono::milliseconds(100);
constexpr std::uintmax_t kLowDiskBytes = 64 * 1024;

std::string KeysOf(const StoreBatch& batch) {
  std::string keys;
  for (const StoreOp& op : batch) {
    if (!keys.empty()) keys += ", ";
    keys += op.kind == StoreOp::Kind::Clear ? std::string("(erase all)") : "'" + op.key + "'";
  }
  return keys;
}

// Decides whether a failed batch stays at the front of the queue or is dropped. Corrupt is not in
// the list, since trying again cannot mend the file.
bool Retryable(StoreStatus s) {
  return s == StoreStatus::Locked || s == StoreStatus::DiskFull || s == StoreStatus::ReadOnly ||
         s == StoreStatus::Failed;
}

bool HasLittleRoom(const std::string& path) {
  // The path is made absolute first because a bare file name has no parent folder to ask about.
  // When the free space cannot be read the answer is false, so an unknown disk is not reported as
  // full.
  std::error_code ec;
  const auto dir = std::filesystem::absolute(path, ec).parent_path();
  const auto space = std::filesystem::space(dir, ec);
  return !ec && space.available < kLowDiskBytes;
}

// What a value read as a number holds instead of a whole number, for the log.
std::string NoWholeNumberIn(const StoredValue& v) {
  // The caller must have seen that one of the two holds: for a value that is not a text,
  // notAWholeNumber is dereferenced unchecked.
  return v.isText ? "the text " + QuotedStart(v.textValue) : *v.notAWholeNumber;
}

}  // namespace

Settings::Settings(const std::string& path, Options options) {
  if (path.empty()) return;  // in memory by request
  OpenFile(path, options);
  ReportStartState();
  // With any other status no writer is made, so Writes() stays false for the whole run and Submit
  // only logs. A full disk still gets one, because room may come back.
  if (status_ != StoreStatus::Saving && status_ != StoreStatus::DiskFull) return;
  // Started last: OpenFile has finished with file_ and status_ by now, and from here on file_ is
  // the writer's alone.
  if (kHaveThreads) writer_ = std::thread([this] { WriterLoop(); });
  else writesInline_ = true;
}

void Settings::OpenFile(const std::string& path, const Options& options) {
  path_ = path;
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  lock_ = std::make_unique<StoreLock>(path + ".lock");
  // The lock is taken before the file is opened, because its state decides whether the file may be
  // opened for writing at all.
  const bool otherGame = lock_->state() == StoreLock::State::TakenByOther;
  StoreStatus s = file_.Open(path, !otherGame, options, rows_);
  // Only a ReadOnly result is renamed, as it then comes from the refused write access. A corrupt
  // or locked file keeps its own status.
  if (otherGame && s == StoreStatus::ReadOnly) s = StoreStatus::OtherGame;
  if (s == StoreStatus::Saving && HasLittleRoom(path)) s = StoreStatus::DiskFull;
  persistent_ = file_.isOpen();
  status_ = s;
}

void Settings::ReportStartState() const {
  switch (status_.load()) {
    case StoreStatus::Saving: return;
    case StoreStatus::InMemory: return;
    case StoreStatus::Corrupt:
      Log::Error("settings: the store '", path_, "' is corrupt or not a settings file; it is left untouched and ",
                 "progress is kept in memory for this run only");
      return;
    case StoreStatus::Locked:
      Log::Error("settings: the store '", path_, "' stayed locked by another program; it is left ",
                 "untouched; this run neither shows nor saves the stored progress");
      return;
    case StoreStatus::OtherGame:
      Log::Error("settings: another game is running on the store '", path_, "'; this one shows the stored ",
                 "progress but saves nothing");
      return;
    case StoreStatus::ReadOnly:
      Log::Error("settings: the store '", path_, "' cannot be written (read-only file or folder); progress is ",
                 "not being saved");
      return;
    case StoreStatus::DiskFull:
      Log::Error("settings: the disk of the store '", path_, "' is full; progress may not be saved");
      return;
    case StoreStatus::Failed:
      Log::Error("settings: cannot open the store '", path_, "'; progress is kept in memory for this run only");
      return;
  }
}

Settings::~Settings() {
  if (writesInline_) {
    // One last try for a batch that failed earlier; whatever is still queued after it is logged as
    // lost.
    if (!queue_.empty()) WriteQueueNow();
    for (const StoreBatch& b : queue_) ReportFailure(b, status_, "the game is closing", false);
    return;
  }
  if (!Writes()) return;
  {
    // stop_ is set under the mutex so that the writer cannot miss it between testing its condition
    // and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
    quitDeadline_ = Clock::now() + kQuitWait;
  }
  wake_.notify_all();
  // The writer uses the queue, the mutex and file_, so it must have ended before the members are
  // destroyed.
  writer_.join();
}

bool Settings::canSave() const {
  if (writesInline_ && StoreSyncFailed()) return false;
  const StoreStatus s = status_.load();
  return s == StoreStatus::Saving || s == StoreStatus::InMemory;
}

// --- reads: from memory ---

const StoredValue* Settings::Find(std::string_view key) const {
  // The pointer leads into rows_, so use it before the next write: a Clear empties the map.
  auto it = rows_.find(key);
  return it == rows_.end() ? nullptr : &it->second;
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
  const StoredValue* v = Find(key);
  if (!v) return defaultValue;
  if (v->isText || v->notAWholeNumber) {
    Log::Warning("settings: stored '", key, "' holds ", NoWholeNumberIn(*v),
                 ", not a whole number; read as the default ", defaultValue);
    return defaultValue;
  }
  // The check comes before the cast, which would otherwise change the number: with a 32-bit int, a
  // stored 3000000000 reads as 2147483647. The stored row itself is not altered.
  if (v->intValue < INT_MIN || v->intValue > INT_MAX) {
    const int held = v->intValue < INT_MIN ? INT_MIN : INT_MAX;
    Log::Warning("settings: stored '", key, "' of ", v->intValue, " is outside the range of int; read as ", held);
    return held;
  }
  return static_cast<int>(v->intValue);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
  const StoredValue* v = Find(key);
  // A key that holds a number gives the default, without the log line that GetInt writes in the
  // opposite case.
  if (!v || !v->isText) return std::string(defaultValue);
  return v->textValue;
}

bool Settings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::vector<Settings::Entry> Settings::All() const {
  std::vector<Entry> out;
  out.reserve(rows_.size());
  for (const auto& [key, v] : rows_) out.push_back(Entry{key, v.isText, v.intValue, v.textValue});
  return out;
}

// --- writes: memory at once, the disk in order on the writer ---

void Settings::SetInt(std::string_view key, int value) { Batch().SetInt(key, value).Commit(); }

// A batch of one, so that a single write takes the same route through Submit as a grouped one.
void Settings::SetString(std::string_view key, std::string_view value) { Batch().SetString(key, value).Commit(); }

// The erase travels in the queue like a write, so it removes what was set before it and leaves
// what is set after it.
void Settings::DeleteAll() { Submit({StoreOp{StoreOp::Kind::Clear, {}, {}}}); }

Settings::WriteBatch::~WriteBatch() {
  if (settings_ && !ops_.empty())
    Log::Warning("settings: a batch of ", ops_.size(), " write(s) was dropped without Commit: ", KeysOf(ops_));
}

Settings::WriteBatch& Settings::WriteBatch::SetInt(std::string_view key, int value) {
  ops_.push_back(StoreOp{StoreOp::Kind::Set, std::string(key), StoredValue{false, value, {}, {}}});
  return *this;
}

Settings::WriteBatch& Settings::WriteBatch::SetString(std::string_view key, std::string_view value) {
  ops_.push_back(StoreOp{StoreOp::Kind::Set, std::string(key), StoredValue{true, 0, std::string(value), {}}});
  return *this;
}

void Settings::WriteBatch::Commit() {
  if (!settings_) return;
  // Taking the pointer out makes a second Commit do nothing and keeps the destructor from warning.
  Settings* s = std::exchange(settings_, nullptr);
  if (!ops_.empty()) s->Submit(std::move(ops_));
}

void Settings::ApplyToMemory(const StoreBatch& batch) {
  // The order of the operations counts: set a, erase all, set b leaves only b, as it does on the
  // disk.
  for (const StoreOp& op : batch) {
    if (op.kind == StoreOp::Kind::Clear) rows_.clear();
    else rows_.insert_or_assign(op.key, op.value);
  }
}

void Settings::Submit(StoreBatch batch) {
  // Memory changes even when nothing can be saved, so the game goes on reading what it has just
  // set.
  ApplyToMemory(batch);
  if (!Writes()) {
    // A store kept in memory by request stays silent; others name the keys that will be gone after
    // this run.
    if (persistent_ || status_ != StoreStatus::InMemory)
      Log::Warning("settings: not saved: ", KeysOf(batch), " (", Describe(status_), ")");
    return;
  }
  if (writesInline_) {
    queue_.push_back(std::move(batch));
    WriteQueueNow();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(batch));
  }
  wake_.notify_one();
}

bool Settings::Flush() {
  if (writesInline_) {
    if (!queue_.empty()) WriteQueueNow();
    return queue_.empty();
  }
  if (!Writes()) return status_ == StoreStatus::InMemory;  // nothing is ever waiting
  std::unique_lock lock(mutex_);
  // A failed head ends the wait too; otherwise the caller would be held through the writer's
  // pauses, for as long as a lock or a full disk lasts.
  settled_.wait(lock, [&] { return (queue_.empty() && !writing_) || headFailed_; });
  return queue_.empty() && !writing_;
}

// The batches waiting behind a failed one join it: retried as one transaction they still land
// whole or not at all, in order, and a later coin save cannot land without an earlier unlock.
void Settings::MergeQueueIntoHead() {
  // The queue must not be empty, and where there is a writer thread the caller holds mutex_.
  StoreBatch& head = queue_.front();
  for (size_t i = 1; i < queue_.size(); ++i)
    for (StoreOp& op : queue_[i]) {
      // An erase makes the operations before it pointless, so they go. A set replaces the earlier
      // set of its key: a=1, b=2 followed by a=3 becomes b=2, a=3.
      if (op.kind == StoreOp::Kind::Clear) head.clear();
      else std::erase_if(head, [&](const StoreOp& o) { return o.kind == StoreOp::Kind::Set && o.key == op.key; });
      head.push_back(std::move(op));
    }
  queue_.erase(queue_.begin() + 1, queue_.end());
}

void Settings::ReportFailure(const StoreBatch& batch, StoreStatus result, const std::string& error,
                             bool retrying) const {
  Log::Error("settings: could not store ", KeysOf(batch), ": ", Describe(result), " (", error, ")",
             retrying ? "; trying again later" : "; these writes are lost");
}

// Holds mutex_ throughout, except while it sleeps and while file_.Apply runs.
void Settings::WriterLoop() {
  std::unique_lock lock(mutex_);
  auto retryDelay = std::chrono::duration_cast<Clock::duration>(kFirstRetry);
  Clock::time_point retryAt{};
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    // stop_ alone does not end the loop: batches still queued at closing are tried first.
    if (queue_.empty()) break;  // stopping, all written
    if (headFailed_) {
      // Watches stop_ only, so new batches do not cut the pause short; they are picked up by the
      // merge below.
      if (!stop_) wake_.wait_until(lock, retryAt, [&] { return stop_; });
      if (stop_) {
        // Only a lock may go away while the game closes; a full or read-only disk gets one last try.
        const bool lastTryDone = status_ != StoreStatus::Locked && quitTried_;
        quitTried_ = true;
        // On a full disk the first pass after stop_ notes the try and goes on to write; if that
        // fails, the second pass gives up. A locked store is tried again until the deadline.
        if (lastTryDone || Clock::now() >= quitDeadline_) {
          for (const StoreBatch& b : queue_) ReportFailure(b, status_, "the game is closing", false);
          queue_.clear();
          break;
        }
        wake_.wait_for(lock, kQuitRetry);
      }
      MergeQueueIntoHead();
    }
    // The emptied slot stays at the front during the write, so that batches submitted meanwhile
    // line up behind it and Flush sees the queue as not empty.
    StoreBatch batch = std::move(queue_.front());
    writing_ = true;
    // Unlocked for the disk work, so that Submit does not make the game wait for it.
    lock.unlock();
    std::string error;
    const StoreStatus result = file_.Apply(batch, error);
    lock.lock();
    writing_ = false;
    if (result == StoreStatus::Saving) {
      queue_.pop_front();
      if (status_ != StoreStatus::Saving) Log::Info("settings: the store '", path_, "' takes writes again");
      status_ = StoreStatus::Saving;
      headFailed_ = false;
      retryDelay = kFirstRetry;
    } else {
      status_ = result;
      const bool retrying = Retryable(result);
      ReportFailure(batch, result, error, retrying);
      if (retrying) {
        // Back into its own slot, ahead of whatever came in during the write, which keeps the
        // order.
        queue_.front() = std::move(batch);
        headFailed_ = true;
        retryAt = Clock::now() + retryDelay;
        retryDelay = std::min<Clock::duration>(retryDelay * 2, kLongestRetry);
      } else {
        // Trying again would not help, so this batch is given up and the later ones get their own
        // try.
        queue_.pop_front();
        headFailed_ = false;
      }
    }
    // Told after failures as well, since a failed head also ends the wait in Flush.
    settled_.notify_all();
  }
  settled_.notify_all();
}

void Settings::WriteQueueNow() {
  // A batch that failed before takes the later ones along, as the writer thread does.
  if (queue_.size() > 1) MergeQueueIntoHead();
  // Needs a batch in the queue. There is no timer here: a failed batch waits until Submit, Flush
  // or the destructor calls again.
  std::string error;
  const StoreStatus result = file_.Apply(queue_.front(), error);
  if (result == StoreStatus::Saving) {
    queue_.pop_front();
    if (status_ != StoreStatus::Saving) Log::Info("settings: the store '", path_, "' takes writes again");
    status_ = StoreStatus::Saving;
    headFailed_ = false;
    SyncStore(path_);
    return;
  }
  status_ = result;
  const bool retrying = Retryable(result);
  ReportFailure(queue_.front(), result, error, retrying);
  headFailed_ = retrying;  // tried again with the next write
  if (!retrying) queue_.pop_front();
}

std::string Settings::DefaultPath(std::string_view appName) {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset. With only HOME=/home/u, the app name demo
  // gives /home/u/.local/share/demo/settings.db; with neither variable the path starts at the
  // working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = ".";
  return (base / std::string(appName) / "settings.db").string();
}

}  // namespace engine
