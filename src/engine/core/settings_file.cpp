/*
 * Reads and writes the settings table through one SQLite connection. Open connects, checks the
 * table's shape, loads the rows and only then makes the store ready for writing: table, journal,
 * prepared statements. Those steps run through WaitWhileLocked, which repeats a step while another
 * program holds the file, so each of them must be able to start again from the beginning. Apply
 * later runs one batch in one transaction with the statements prepared by Open. SQLite's result
 * codes are passed up as they are and turned into a StoreStatus by Classify.
 */
#include "engine/core/settings_file.h"

#include <sqlite3.h>

#include <set>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

// SQLite's own result codes are not negative, so this one cannot be mistaken for any of them.
constexpr int kWrongShape = -1;
constexpr int kBusyTimeoutMs = 100;  // each try; start-up keeps trying, the writer retries later
constexpr auto kLockReportEvery = std::chrono::seconds(5);

// A row fills one of the two value columns and leaves the other NULL. NOT NULL is spelled out
// because SQLite otherwise accepts NULL in a text primary key.
constexpr const char* kSchema =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";

bool IsLockedCode(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A text column read by its length: texts may hold NUL bytes.
std::string ColumnText(sqlite3_stmt* st, int column) {
  // The text is asked for before its size, because the call may convert the value and the size
  // must be that of the converted text. A NULL column gives an empty string.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  const int size = sqlite3_column_bytes(st, column);
  return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// A file name as a URI, for the read-only fallbacks that need URI parameters.
std::string FileUri(const std::string& path, std::string_view parameters) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    // These characters would end the path or start an escape inside a URI, so they become % and
    // two hex digits: a#b turns into file:a%23b before the parameters. The unsigned char keeps
    // bytes from 0x80 up from giving a negative index.
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += '?';
  uri += parameters;
  return uri;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// What a number column holds instead of a whole number, for the log.
std::string NoWholeNumberIn(sqlite3_stmt* st, int column) {
  switch (sqlite3_column_type(st, column)) {  // asked first: reading the column may convert it
    case SQLITE_NULL: return "nothing";
    case SQLITE_FLOAT: return ColumnText(st, column);
    case SQLITE_TEXT: return "the text " + QuotedStart(ColumnText(st, column));
    default: return std::to_string(sqlite3_column_bytes(st, column)) + " bytes";
  }
}

// A row's value: its text when text_value holds one, else the whole number in int_value.
StoredValue ValueOfRow(sqlite3_stmt* st) {
  StoredValue v;
  // Column numbers follow the SELECT in LoadRows: 0 is the key, 1 int_value, 2 text_value. A row
  // with both values filled counts as a text.
  if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
    v.isText = true;
    v.textValue = ColumnText(st, 2);
  } else if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
    v.intValue = sqlite3_column_int64(st, 1);
  } else {
    v.notAWholeNumber = NoWholeNumberIn(st, 1);
  }
  return v;
}

}  // namespace

std::string QuotedStart(std::string_view text) {
  constexpr size_t kLongest = 24;  // bytes: a stored text may be long
  size_t end = text.size();
  // The byte at end is the first one left out. If it continues a UTF-8 character, the cut moves
  // back to that character's start: a two-byte character at bytes 23 and 24 is dropped whole and
  // 23 bytes remain.
  if (end > kLongest) {
    end = kLongest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;  // never half a character
  }
  std::string quoted = "'";
  // No control bytes in a log line (a stored text may hold a NUL).
  for (char c : text.substr(0, end)) quoted += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return quoted + (end < text.size() ? "'..." : "'");
}

const char* Describe(StoreStatus status) {
  switch (status) {
    case StoreStatus::Saving: return "saving";
    case StoreStatus::InMemory: return "in memory only";
    case StoreStatus::ReadOnly: return "the store cannot be written (read-only file or folder)";
    case StoreStatus::DiskFull: return "the disk is full";
    case StoreStatus::Locked: return "the store is locked by another program";
    case StoreStatus::OtherGame: return "another game is running on the same data folder";
    case StoreStatus::Corrupt: return "the store is corrupt or not a settings file";
    case StoreStatus::Failed: return "the store cannot be used";
  }
  return "?";
}

SettingsFile::~SettingsFile() { Close(); }

void SettingsFile::Close() {
  // Statements go before the connection, since sqlite3_close refuses to close while any are left.
  // Finalizing a null pointer does nothing, so Close may be called at any time and more than once.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(clear_);
  upsert_ = clear_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SettingsFile::OpenConnection(const std::string& path, bool writable, bool immutable) {
  Close();
  int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  std::string name = path;
  // Without SQLITE_OPEN_URI the name would be taken as a plain file name. With immutable=1 SQLite
  // takes the file as unchanging and uses neither locks nor a journal beside it.
  if (!writable) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(path, immutable ? "immutable=1" : "mode=ro");
  }
  // SQLite usually hands back a connection even when opening fails. The message is read from it,
  // and it still has to be closed.
  if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    Log::Warning("settings: cannot open the store '", path, "'", writable ? " for writing" : "", ": ",
                 db_ ? sqlite3_errmsg(db_) : "out of memory");
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return true;
}

int SettingsFile::WaitWhileLocked(const std::string& path, std::chrono::milliseconds wait,
                                  int (SettingsFile::*step)()) {
  using Clock = std::chrono::steady_clock;
  // A step returns a result code, and any code other than busy or locked ends the loop, errors
  // included. A wait of 0 gives exactly one try.
  const auto start = Clock::now();
  auto nextReport = start;
  bool reported = false;
  for (;;) {
    const int rc = (this->*step)();
    if (!IsLockedCode(rc)) return rc;
    const auto now = Clock::now();
    // The largest value means no limit and is tested first, because converting it to the clock's
    // finer ticks for the comparison could overflow.
    if (wait != std::chrono::milliseconds::max() && now - start >= wait) return rc;
    // nextReport begins at the start time, so the first locked try is logged at once and later
    // ones at most every five seconds.
    if (now >= nextReport) {
      Log::Warning("settings: the store '", path, "' is locked by another program; ",
                   reported ? "still waiting" : "waiting", " for it before showing the stored progress");
      reported = true;
      nextReport = now + kLockReportEvery;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The one table must have exactly our three columns and a unique key; a view or any other
// shape is some other program's file.
int SettingsFile::CheckShape() {
  // Reset on each run, since the check is repeated while the file is locked and again after a
  // reconnect.
  tableFound_ = shapeWrong_ = false;
  sqlite3_stmt* st = nullptr;
  // SQLite ignores case in table names, so a table called Settings would also stand in the way of
  // creating ours.
  int rc = sqlite3_prepare_v2(db_, "SELECT type FROM sqlite_master WHERE lower(name) = 'settings'", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  std::string type;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) type = ColumnText(st, 0);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return rc;
  if (type.empty()) return SQLITE_OK;  // a new store
  tableFound_ = true;
  // shapeWrong_ lets Open log this case in its own words, as the code means nothing to
  // sqlite3_errstr.
  if (type != "table") return shapeWrong_ = true, kWrongShape;

  std::set<std::string> columns;
  if ((rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('settings')", -1, &st, nullptr)) != SQLITE_OK)
    return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) columns.insert(ColumnText(st, 0));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return rc;
  // Compared as sets, so the order of the columns does not matter, while a further column or
  // another spelling is refused.
  if (columns != std::set<std::string>{"key", "int_value", "text_value"}) return shapeWrong_ = true, kWrongShape;

  // A unique index on the key alone (the primary key or a UNIQUE constraint).
  rc = sqlite3_prepare_v2(db_,
                          "SELECT count(*) FROM pragma_index_list('settings') AS l WHERE l.\"unique\" = 1 AND "
                          "(SELECT group_concat(name) FROM pragma_index_info(l.name)) = 'key'",
                          -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  long long uniqueKeys = 0;
  if ((rc = sqlite3_step(st)) == SQLITE_ROW) uniqueKeys = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  // A count gives one row even when it is zero, so here SQLITE_ROW is success and anything else an
  // error.
  if (rc != SQLITE_ROW) return rc;
  // The upsert's ON CONFLICT(key) cannot be prepared without such an index. One over key and
  // text_value is listed as 'key,text_value' and is not counted.
  if (uniqueKeys == 0) return shapeWrong_ = true, kWrongShape;

  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK) return rc;
  std::string verdict;
  if ((rc = sqlite3_step(st)) == SQLITE_ROW) verdict = ColumnText(st, 0);
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return rc;
  // quick_check answers with the single row ok, or with rows describing problems, so the first row
  // is enough.
  return verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

int SettingsFile::LoadRows() {
  // Drops what an earlier try may have read before it met a lock.
  rows_->clear();
  if (!tableFound_) return SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  size_t keyless = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // A table made elsewhere may allow NULL keys. ColumnText would turn them into the empty key,
    // where they would overwrite one another.
    if (sqlite3_column_type(st, 0) == SQLITE_NULL) {
      ++keyless;
      continue;
    }
    (*rows_)[ColumnText(st, 0)] = ValueOfRow(st);
  }
  sqlite3_finalize(st);
  if (keyless > 0) Log::Warning("settings: skipped ", keyless, " stored row(s) without a key");
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SettingsFile::CreateTable() {
  // A table that was found is used as it stands; the flag also makes a repeated call do nothing.
  if (tableFound_) return SQLITE_OK;
  int rc = Exec(db_, kSchema);
  if (rc == SQLITE_OK) tableFound_ = true;
  return rc;
}

int SettingsFile::UseWriteAheadJournal() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  std::string mode;
  if ((rc = sqlite3_step(st)) == SQLITE_ROW) mode = ColumnText(st, 0);
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return rc;
  if (mode != "wal") Log::Warning("settings: the store keeps its '", mode, "' journal (no write-ahead journal here)");
  // This setting belongs to the connection and not to the file, so it is made at every opening for
  // writing.
  return Exec(db_, "PRAGMA synchronous=FULL");
}

StoreStatus SettingsFile::Classify(int rc) const {
  // Tested before the mask, which would turn -1 into 255 and so into Failed.
  if (rc == kWrongShape) return StoreStatus::Corrupt;
  switch (rc & 0xff) {
    case SQLITE_OK: case SQLITE_DONE: case SQLITE_ROW: return StoreStatus::Saving;
    case SQLITE_BUSY: case SQLITE_LOCKED: return StoreStatus::Locked;
    case SQLITE_FULL: return StoreStatus::DiskFull;
    case SQLITE_READONLY: case SQLITE_PERM: case SQLITE_AUTH: return StoreStatus::ReadOnly;
    case SQLITE_NOTADB: case SQLITE_CORRUPT: case SQLITE_FORMAT: case SQLITE_SCHEMA: return StoreStatus::Corrupt;
    default: return StoreStatus::Failed;
  }
}

StoreStatus SettingsFile::Open(const std::string& path, bool writable, const StoreOpenOptions& options,
                               StoredRows& rows) {
  // Set before any step runs: the steps take no arguments, and LoadRows fills the map through this
  // pointer.
  rows_ = &rows;
  const bool wantWrite = writable && !options.readOnly;
  bool opened = OpenConnection(path, wantWrite, false);
  if (!opened && wantWrite) opened = OpenConnection(path, false, false);  // a read-only folder or mount
  if (!opened) return StoreStatus::Failed;

  // SQLite puts off reading the file until the first query, so a file that is no database, or one
  // that is locked, shows up here and not at opening.
  int rc = WaitWhileLocked(path, options.lockWait, &SettingsFile::CheckShape);
  // A read-only folder cannot hold the journal's shared memory; read the file as it stands.
  if ((rc & 0xff) == SQLITE_CANTOPEN && sqlite3_db_readonly(db_, "main") == 1 && OpenConnection(path, false, true))
    rc = WaitWhileLocked(path, options.lockWait, &SettingsFile::CheckShape);
  if (rc == SQLITE_OK) rc = WaitWhileLocked(path, options.lockWait, &SettingsFile::LoadRows);
  if (rc != SQLITE_OK) {
    const StoreStatus status = Classify(rc);
    if (shapeWrong_)
      Log::Error("settings: the store '", path, "' has a 'settings' table of another shape (or a view); ",
                 "it is treated as corrupt");
    else if (status != StoreStatus::Locked)
      Log::Error("settings: reading the store '", path, "' failed: ", sqlite3_errstr(rc));
    Close();
    rows.clear();
    // An error whose code would count as saving becomes Failed, because the connection has just
    // been closed.
    return status == StoreStatus::Saving ? StoreStatus::Failed : status;
  }
  // SQLite may open a file read-only although writing was asked for, so the connection itself is
  // asked. The rows stay loaded, and without prepared statements Apply refuses to write.
  if (sqlite3_db_readonly(db_, "main") == 1) return StoreStatus::ReadOnly;

  rc = WaitWhileLocked(path, options.lockWait, &SettingsFile::CreateTable);
  if (rc == SQLITE_OK) rc = WaitWhileLocked(path, options.lockWait, &SettingsFile::UseWriteAheadJournal);
  // Limits the size of the database; a write that needs more pages then fails with SQLITE_FULL, as
  // on a full disk.
  if (rc == SQLITE_OK && options.maxPageCount > 0) {
    const std::string pragma = "PRAGMA max_page_count=" + std::to_string(options.maxPageCount);
    rc = Exec(db_, pragma.c_str());
  }
  if (rc == SQLITE_OK && !PrepareWrites()) rc = sqlite3_errcode(db_);
  if (rc != SQLITE_OK) {
    const StoreStatus status = Classify(rc);
    Log::Error("settings: preparing the store '", path, "' for writing failed: ", sqlite3_errstr(rc));
    // The rows were read: a store that cannot take writes is still the player's progress.
    if (status == StoreStatus::DiskFull || status == StoreStatus::ReadOnly) return status;
    Close();
    rows.clear();
    return status == StoreStatus::Saving ? StoreStatus::Failed : status;
  }
  return StoreStatus::Saving;
}

bool SettingsFile::PrepareWrites() {
  // Both value columns are replaced together, so a key that changes from number to text does not
  // keep its old number.
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
                            "text_value = excluded.text_value",
                            -1, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &clear_, nullptr) == SQLITE_OK;
}

int SettingsFile::Step(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  // The reset makes the statement ready for the next operation. It leaves the bindings in place,
  // and these point into the batch's strings, so they are cleared separately before the batch goes
  // away.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

StoreStatus SettingsFile::Apply(const StoreBatch& batch, std::string& error) {
  if (!db_ || !upsert_) {
    error = "the store is not open for writing";
    return StoreStatus::Failed;
  }
  // IMMEDIATE asks for the write lock at the start, so a store locked by another writer is noticed
  // before the first operation and not halfway through the batch.
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  for (size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i) {
    const StoreOp& op = batch[i];
    if (op.kind == StoreOp::Kind::Clear) {
      rc = Step(clear_);
      continue;
    }
    // SQLITE_STATIC makes SQLite use the batch's memory without a copy, which holds because Step
    // finishes with it while the batch is still alive.
    sqlite3_bind_text(upsert_, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
    if (op.value.isText) {
      // The unused column is set to NULL because ValueOfRow tells a text from a number by it: a
      // key that held 5 and is set to Al ends as NULL and Al.
      sqlite3_bind_null(upsert_, 2);
      sqlite3_bind_text(upsert_, 3, op.value.textValue.data(), static_cast<int>(op.value.textValue.size()),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(upsert_, 2, op.value.intValue);
      sqlite3_bind_null(upsert_, 3);
    }
    rc = Step(upsert_);
  }
  // COMMIT can fail as well, for example on a full disk, and then goes through the same error
  // handling as a failed operation.
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
  if (rc == SQLITE_OK) return StoreStatus::Saving;
  // Copied before the rollback, which would replace the connection's last message.
  error = sqlite3_errmsg(db_);
  // Autocommit is on when no transaction is open: BEGIN itself failed, or SQLite has already
  // rolled back by itself, as it may on a full disk.
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  return Classify(rc);
}

}  // namespace engine
