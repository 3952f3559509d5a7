#pragma once
// The SQLite side of the stored settings: opening a file and telling its troubles apart (wrong
// shape, corrupt, locked, read-only, full), loading every row, and applying a batch of writes
// as one transaction. One thread at a time uses a SettingsFile.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// What the store can do with writes right now.
enum class StoreStatus {
  Saving,     // writes go to the file
  InMemory,   // no file was asked for (tests, tools); nothing is promised
  ReadOnly,   // the file or its folder cannot be written
  DiskFull,   // the disk has no room for the writes
  Locked,     // another program holds the file
  OtherGame,  // another game runs on the same data folder; this one only reads
  Corrupt,    // not a settings file, or a damaged one; kept untouched
  Failed,     // the file cannot be opened or written for another reason
};
const char* Describe(StoreStatus status);

// A stored text for a log line: quoted, and only its start when it is long.
std::string QuotedStart(std::string_view text);

struct StoredValue {
  bool isText = false;
  long long intValue = 0;
  std::string textValue;
  // Set for a row that holds neither a text nor a whole number (int_value NULL, a fraction, a text
  // or bytes there): what it holds, for the log. Reads give the caller's default.
  std::optional<std::string> notAWholeNumber;
};
using StoredRows = std::map<std::string, StoredValue, std::less<>>;

struct StoreOp {
  enum class Kind { Set, Clear };
  Kind kind = Kind::Set;
  std::string key;
  StoredValue value;
};
using StoreBatch = std::vector<StoreOp>;

struct StoreOpenOptions {
  // How long the start-up waits for another program to release the file.
  std::chrono::milliseconds lockWait = std::chrono::milliseconds::max();
  // Open the file the way a read-only file or mount presents it (tests, tools).
  bool readOnly = false;
  // > 0: the file cannot grow beyond this many pages, as on a full disk (tests).
  int maxPageCount = 0;
};

class SettingsFile {
 public:
  SettingsFile() = default;
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Opens the store at `path` (for writing when `writable`) and loads every row into `rows`.
  // Saving, DiskFull and ReadOnly leave the file open; any other status closes it.
  StoreStatus Open(const std::string& path, bool writable, const StoreOpenOptions& options, StoredRows& rows);
  // Applies the batch as one transaction: all of it lands or none. `error` says why not.
  StoreStatus Apply(const StoreBatch& batch, std::string& error);
  bool isOpen() const { return db_ != nullptr; }
  void Close();

 private:
  bool OpenConnection(const std::string& path, bool writable, bool immutable);
  int WaitWhileLocked(const std::string& path, std::chrono::milliseconds wait, int (SettingsFile::*step)());
  int CheckShape();
  int LoadRows();
  int CreateTable();
  int UseWriteAheadJournal();
  StoreStatus Classify(int rc) const;
  bool PrepareWrites();
  int Step(sqlite3_stmt* st);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  bool tableFound_ = false;
  bool shapeWrong_ = false;
  StoredRows* rows_ = nullptr;  // the target of LoadRows while opening
};

}  // namespace engine
