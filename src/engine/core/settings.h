#pragma once
// Stored settings: integers and texts under string keys, in one SQLite table. Every write is
// durable when the call returns. A file that cannot be opened or is corrupt is reported in the
// log and replaced by an empty in-memory store, so the game goes on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Settings {
 public:
  // Opens (or creates) the store at `path`; an empty path gives an in-memory store.
  explicit Settings(const std::string& path = "");
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteAll();

  // Every stored key with its value as JSON-ready text (integers bare, texts quoted by caller).
  struct Entry {
    std::string key;
    bool isText;
    long long intValue;
    std::string textValue;
  };
  std::vector<Entry> All() const;

  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }

  // The default store location: $XDG_DATA_HOME/<app>/settings.db, or ~/.local/share/<app>/...
  static std::string DefaultPath(std::string_view appName);

 private:
  bool Open(const std::string& path);
  void OpenInMemory();
  void Prepare();
  void Finalize();
  struct Value {
    bool isText = false;
    long long intValue = 0;
    std::string textValue;
  };
  std::optional<Value> Read(std::string_view key) const;
  void Write(std::string_view key, const Value& v);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
  bool persistent_ = false;
};

}  // namespace engine
