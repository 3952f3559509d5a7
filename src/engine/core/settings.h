#pragma once
// Stored settings: integers and texts under string keys, kept in one SQLite table.
// Reads are answered from memory at once. Writes change memory at once and go to the disk in
// order on a writer thread, one transaction per batch (a batch lands whole or not at all), with
// the write-ahead journal and full sync; Flush waits for them. Where there are no threads the
// batches are written at once, and each written batch asks for the store's sync (store_sync.h). A file that is corrupt or of
// another shape, locked, read-only, on a full disk or used by another game is told apart in
// the log and in status(); the player's file is never overwritten or replaced by an empty one.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/settings_file.h"

namespace engine {

class StoreLock;

class Settings {
 public:
  using Options = StoreOpenOptions;
  // Opens (or creates) the store at `path`; an empty path gives a store in memory only.
  explicit Settings(const std::string& path = "", Options options = {});
  // Waits for the queued writes (a little while for a locked file, then logs what is lost).
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Stored 64-bit numbers outside the range of int are held at its ends, with a log line. A row
  // without a whole number (a text, a fraction, nothing) reads the default, with a log line too.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteAll();

  // Several writes of one player action: nothing changes until Commit, then memory changes at
  // once and the disk gets all of them in one transaction. Dropped uncommitted, it writes nothing.
  class WriteBatch {
   public:
    WriteBatch(WriteBatch&&) noexcept = default;
    WriteBatch& operator=(WriteBatch&&) = delete;
    ~WriteBatch();
    WriteBatch& SetInt(std::string_view key, int value);
    WriteBatch& SetString(std::string_view key, std::string_view value);
    void Commit();

   private:
    friend class Settings;
    explicit WriteBatch(Settings& settings) : settings_(&settings) {}
    Settings* settings_;
    StoreBatch ops_;
  };
  WriteBatch Batch() { return WriteBatch(*this); }

  // Waits until every write handed in so far is on the disk. Returns false at once, without
  // waiting, when the store cannot take them now (locked, full, read-only: see status()).
  bool Flush();

  // Every stored key with its value.
  struct Entry {
    std::string key;
    bool isText;
    long long intValue;
    std::string textValue;
  };
  std::vector<Entry> All() const;

  StoreStatus status() const { return status_.load(); }
  // False when the player's progress is not being kept: show it. A store in memory by request
  // promised nothing and counts as saving.
  bool canSave() const;
  // The values come from the file at `path` (also when it cannot be written).
  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }

  // The default store location: $XDG_DATA_HOME/<app>/settings.db, or ~/.local/share/<app>/...
  static std::string DefaultPath(std::string_view appName);

 private:
  void OpenFile(const std::string& path, const Options& options);
  void ReportStartState() const;
  void Submit(StoreBatch batch);
  void ApplyToMemory(const StoreBatch& batch);
  bool Writes() const { return writer_.joinable() || writesInline_; }
  void WriterLoop();
  // Without threads (the web build) each batch is written as it comes, on the caller's thread.
  void WriteQueueNow();
  void MergeQueueIntoHead();
  void ReportFailure(const StoreBatch& batch, StoreStatus result, const std::string& error, bool retrying) const;
  const StoredValue* Find(std::string_view key) const;

  using Clock = std::chrono::steady_clock;
  std::string path_;
  bool persistent_ = false;
  StoredRows rows_;  // the main thread's picture of the store
  std::atomic<StoreStatus> status_{StoreStatus::InMemory};
  std::unique_ptr<StoreLock> lock_;
  SettingsFile file_;  // the writer thread's only, once it runs

  std::mutex mutex_;
  std::condition_variable wake_;     // to the writer: work, or stop
  std::condition_variable settled_;  // to Flush: queue empty, or the head failed
  std::deque<StoreBatch> queue_;
  bool writing_ = false;
  bool headFailed_ = false;  // waiting to retry the batch at the front
  bool stop_ = false;
  bool quitTried_ = false;  // the failed head had its try after stop_
  Clock::time_point quitDeadline_{};
  std::thread writer_;
  bool writesInline_ = false;
};

}  // namespace engine
