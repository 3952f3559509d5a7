#include "engine/core/settings.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";

bool Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    Log::Error("settings: ", sql, ": ", err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return false;
  }
  return true;
}

}  // namespace

Settings::Settings(const std::string& path) {
  if (path.empty() || !Open(path)) OpenInMemory();
}

Settings::~Settings() {
  Finalize();
  if (db_) sqlite3_close(db_);
}

bool Settings::Open(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Log::Error("settings: cannot open the store '", path, "': ", db_ ? sqlite3_errmsg(db_) : "out of memory",
               "; progress is kept in memory for this run only");
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // FULL sync: a write is on disk when the call returns.
  bool ok = Exec(db_, "PRAGMA synchronous=FULL") && Exec(db_, kSchema) &&
            sqlite3_exec(db_, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    Log::Error("settings: the store '", path,
               "' is corrupt or not a settings file; it is left untouched and progress is kept in memory "
               "for this run only");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  path_ = path;
  persistent_ = true;
  Prepare();
  return true;
}

void Settings::OpenInMemory() {
  sqlite3_open(":memory:", &db_);
  Exec(db_, kSchema);
  persistent_ = false;
  Prepare();
}

void Settings::Prepare() {
  sqlite3_prepare_v2(db_, "SELECT int_value, text_value FROM settings WHERE key = ?1", -1, &select_, nullptr);
  sqlite3_prepare_v2(db_,
                     "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value",
                     -1, &upsert_, nullptr);
}

void Settings::Finalize() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  select_ = upsert_ = nullptr;
}

std::optional<Settings::Value> Settings::Read(std::string_view key) const {
  if (!select_) return std::nullopt;
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<Value> out;
  if (sqlite3_step(select_) == SQLITE_ROW) {
    Value v;
    v.isText = sqlite3_column_type(select_, 1) != SQLITE_NULL;
    v.intValue = sqlite3_column_int64(select_, 0);
    if (v.isText) v.textValue = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
    out = std::move(v);
  }
  sqlite3_reset(select_);
  return out;
}

void Settings::Write(std::string_view key, const Value& v) {
  if (!upsert_) return;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (v.isText) {
    sqlite3_bind_null(upsert_, 2);
    sqlite3_bind_text(upsert_, 3, v.textValue.data(), static_cast<int>(v.textValue.size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_int64(upsert_, 2, v.intValue);
    sqlite3_bind_null(upsert_, 3);
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE)
    Log::Error("settings: could not store '", key, "': ", sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
  auto v = Read(key);
  if (!v || v->isText) return defaultValue;
  return static_cast<int>(v->intValue);
}

void Settings::SetInt(std::string_view key, int value) { Write(key, Value{false, value, {}}); }

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
  auto v = Read(key);
  if (!v || !v->isText) return std::string(defaultValue);
  return v->textValue;
}

void Settings::SetString(std::string_view key, std::string_view value) {
  Write(key, Value{true, 0, std::string(value)});
}

bool Settings::HasKey(std::string_view key) const { return Read(key).has_value(); }

void Settings::DeleteAll() { Exec(db_, "DELETE FROM settings"); }

std::vector<Settings::Entry> Settings::All() const {
  std::vector<Entry> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings ORDER BY key", -1, &st, nullptr) !=
      SQLITE_OK)
    return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Entry e;
    e.key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    e.isText = sqlite3_column_type(st, 2) != SQLITE_NULL;
    e.intValue = sqlite3_column_int64(st, 1);
    if (e.isText) e.textValue = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    out.push_back(std::move(e));
  }
  sqlite3_finalize(st);
  return out;
}

std::string Settings::DefaultPath(std::string_view appName) {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = ".";
  return (base / std::string(appName) / "settings.db").string();
}

}  // namespace engine
