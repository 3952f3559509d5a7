/*
 * Exercises a key-value settings store backed by an SQLite file, first its ordinary reads and
 * writes, then its behaviour on odd files, locks, read-only access and a page limit. Many tests
 * write through one Settings, let it go out of scope and open the same path again, so that what
 * they read back came from the disk and not from memory. Raw SQLite connections prepare the
 * awkward files, hold the locks and read back what landed, while a log capture shows what the
 * store reported. The fixture in the second half gives each of its tests a folder of its own.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"

using namespace engine;

namespace {

// The process id keeps parallel runs apart, but all calls within one run share the folder. Each
// test therefore needs its own file name: a second call with the same name deletes the earlier
// file.
std::filesystem::path TempFile(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("arena-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto p = dir / name;
  std::filesystem::remove(p);
  return p;
}

}  // namespace

// With no path there is no file to read, so each read gives the caller's default, or 0 and the
// empty text when none is passed.
TEST(Settings, ReadsDefaultsWhenAbsent) {
  Settings s;
  EXPECT_EQ(s.GetInt("coin"), 0);
  EXPECT_EQ(s.GetInt("Music", 5), 5);
  EXPECT_EQ(s.GetString("Agree to the privacy policy"), "");
}

TEST(Settings, ValuesSurviveReopeningAndEraseAllEmptiesTheStore) {
  auto path = TempFile("survive.db").string();
  {
    Settings s(path);
    EXPECT_TRUE(s.persistent());
    s.SetInt("coin", 1234);
    s.SetInt("atkObj3", 1);
    s.SetString("Agree to the privacy policy", "Agreed");
    s.SetString("名字", "支付成功");
  }
  {
    Settings s(path);
    EXPECT_EQ(s.GetInt("coin"), 1234);
    EXPECT_EQ(s.GetInt("atkObj3", 0), 1);
    EXPECT_EQ(s.GetString("Agree to the privacy policy"), "Agreed");
    EXPECT_EQ(s.GetString("名字"), "支付成功");
    s.DeleteAll();
    // The default -1 tells an erased key from a stored 0, which a plain GetInt would also return.
    EXPECT_EQ(s.GetInt("coin", -1), -1);
  }
  // A third opening is needed because the check above could pass on memory alone; this one shows
  // that the erase reached the file.
  Settings again(path);
  EXPECT_TRUE(again.All().empty());
}

TEST(Settings, KeysAreDataNotSql) {
  auto path = TempFile("keys.db").string();
  Settings s(path);
  // Pasted into SQL text, the quote in this key would close the literal and the rest would run as
  // a statement of its own. Bound as a parameter it is just a string.
  const std::string nasty = "x'); DROP TABLE settings; --";
  s.SetInt(nasty, 7);
  s.SetInt("coin", 3);
  EXPECT_EQ(s.GetInt(nasty), 7);
  EXPECT_EQ(s.GetInt("coin"), 3);
}

TEST(Settings, ACorruptFileIsReportedAndTheGameGoesOnInMemory) {
  auto path = TempFile("corrupt.db");
  {
    std::ofstream f(path, std::ios::binary);
    f << "this is not a database at all, just some bytes that pretend to be one";
  }
  // The capture has to start before the store is built, since the report comes from the
  // constructor.
  LogCapture log;
  Settings s(path.string());
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(log.Contains("corrupt"));
  s.SetInt("coin", 5);
  EXPECT_EQ(s.GetInt("coin"), 5);
  // The player's file is left as it was.
  std::ifstream f(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(f)), {});
  // With start position 0, rfind can match only at the very beginning, so this is a starts-with
  // test.
  EXPECT_EQ(content.rfind("this is not a database", 0), 0u);
}

TEST(Settings, AnUnopenablePathFallsBackToMemory) {
  LogCapture log;
  // The proc file system takes no new folders, not even from root, so this open fails whichever
  // user runs the tests.
  Settings s("/proc/definitely/not/writable/settings.db");
  EXPECT_FALSE(s.persistent());
  EXPECT_GT(log.lines().size(), 0u);
  s.SetInt("coin", 1);
  EXPECT_EQ(s.GetInt("coin"), 1);
}

// A key has one type at a time, set by its last write. The text "12" is not parsed into a number,
// and once 12 is set as a number the text read falls back to its default.
TEST(Settings, IntegerAndTextReadsDoNotMix) {
  Settings s;
  s.SetString("k", "12");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  s.SetInt("k", 12);
  EXPECT_EQ(s.GetString("k", "none"), "none");
  EXPECT_EQ(s.GetInt("k"), 12);
}

// ---- the store against hostile files, locks, full disks ----

namespace {

// A raw connection for making and inspecting files the way another program would.
struct Raw {
  // sqlite3_open creates the database if it is missing, which is how tests make files from
  // nothing. Closing the connection also drops its locks, and the lock tests rely on that to end a
  // hold.
  explicit Raw(const std::filesystem::path& path) { sqlite3_open(path.string().c_str(), &db); }
  ~Raw() { sqlite3_close(db); }
  // A copy would hold the same handle and close it a second time.
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;
  // Runs several statements separated by semicolons, stops at the first that fails and returns its
  // result code, so SQLITE_OK means the whole script ran.
  int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string One(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) != SQLITE_NULL)
      out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    // Runs on failure too, where the null statement makes it a no-op. A statement left open would
    // keep sqlite3_close from closing the connection, and its locks would outlive this object.
    sqlite3_finalize(st);
    return out;
  }
  sqlite3* db = nullptr;
};

// Binary mode keeps the bytes as they are. A missing file reads as empty, so comparing two results
// shows a change only if the file existed for the first one.
std::string Bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// A fresh folder per test.
struct Store : ::testing::Test {
  std::filesystem::path dir;
  std::filesystem::path file;
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("arena-store-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears the whole folder and not just the database, because SQLite may leave -wal and -shm
    // files beside it that belong to an earlier run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / "settings.db";
  }
  void TearDown() override {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A store holding the player's progress, closed.
  void Seed(int coins) {
    // The store closes when this function returns. That puts the values on the disk and gives up
    // the file; a test opening it while this one was alive would get the OtherGame status instead
    // of Saving.
    Settings s(file.string());
    s.SetInt("coin", coins);
    s.SetString("Agree to the privacy policy", "Agreed");
  }
};

}  // namespace

TEST_F(Store, ABatchLandsWholeAndAnUncommittedOneWritesNothing) {
  {
    Settings s(file.string());
    s.SetInt("coin", 500);
    s.Batch().SetInt("coin", 380).SetInt("atkObj3", 1).Commit();
    EXPECT_EQ(s.GetInt("coin"), 380);  // memory changes at once
    EXPECT_EQ(s.GetInt("atkObj3"), 1);
    LogCapture log;
    {
      // Goes out of scope without Commit. Its destruction logs the dropped keys, and coin stays at
      // 380 instead of becoming 1.
      auto forgotten = s.Batch();
      forgotten.SetInt("atkObj4", 1).SetInt("coin", 1);
    }
    EXPECT_TRUE(log.Contains("'atkObj4'"));
    EXPECT_FALSE(s.HasKey("atkObj4"));
    EXPECT_EQ(s.GetInt("coin"), 380);
    // The raw connection below sees only what is in the file, so the queued writes have to land
    // first.
    EXPECT_TRUE(s.Flush());
  }
  Raw raw(file);
  EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.One("SELECT int_value FROM settings WHERE key = 'coin'"), "380");
  EXPECT_EQ(raw.One("SELECT int_value FROM settings WHERE key = 'atkObj3'"), "1");
  EXPECT_EQ(raw.One("SELECT count(*) FROM settings WHERE key = 'atkObj4'"), "0");
}

TEST_F(Store, WritesReachTheDiskInTheOrderTheyWereMade) {
  {
    Settings s(file.string());
    for (int i = 0; i < 200; ++i) s.SetInt("coin", i);
    s.SetInt("gone", 1);
    // The erase sits between writes to show the order. Applied too early it would leave "gone"
    // behind; applied too late it would take "after" and the last coin value with it. Done in
    // order, exactly two entries remain.
    s.DeleteAll();
    s.SetInt("after", 7);
    s.SetInt("coin", 4242);
    EXPECT_TRUE(s.Flush());
    Raw raw(file);  // read while the store is open: the writes are on the disk already
    EXPECT_EQ(raw.One("SELECT int_value FROM settings WHERE key = 'coin'"), "4242");
  }
  Settings again(file.string());
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetInt("after"), 7);
  EXPECT_EQ(again.GetInt("coin"), 4242);
  EXPECT_EQ(again.All().size(), 2u);
}

TEST_F(Store, ATextWithANulByteComesBackWhole) {
  // The explicit lengths count the NUL: three letters, the NUL and three letters make 7. Without
  // them the string constructor would stop at the NUL and the test would compare shortened texts.
  const std::string text("Agr\0eed", 7);
  const std::string key("k\0ey", 4);
  {
    Settings s(file.string());
    s.SetString(key, text);
    s.SetString("plain", text);
    EXPECT_EQ(s.GetString("plain"), text);
  }
  Settings again(file.string());
  EXPECT_EQ(again.GetString("plain"), text);
  EXPECT_EQ(again.GetString(key), text);
  // A key cut at its NUL would have been stored as "k".
  EXPECT_FALSE(again.HasKey("k"));
}

// Another program's file, or a damaged one, of the wrong shape: left as it is, treated as corrupt.
TEST_F(Store, ASettingsTableOfAnotherShapeIsLeftUntouchedAndTreatedAsCorrupt) {
  struct Case {
    const char* what;
    const char* sql;
  };
  const Case cases[] = {
      {"other columns", "CREATE TABLE settings (name TEXT PRIMARY KEY, value INTEGER);"
                        "INSERT INTO settings VALUES ('coin', 900)"},
      {"an extra column", "CREATE TABLE settings (key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT, x);"
                          "INSERT INTO settings VALUES ('coin', 900, NULL, 1)"},
      {"no unique key", "CREATE TABLE settings (key TEXT, int_value INTEGER, text_value TEXT);"
                        "INSERT INTO settings VALUES ('coin', 900, NULL)"},
      {"unique on two columns", "CREATE TABLE settings (key TEXT, int_value INTEGER, text_value TEXT,"
                                " UNIQUE(key, int_value)); INSERT INTO settings VALUES ('coin', 900, NULL)"},
      {"a view", "CREATE TABLE t (key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT);"
                 "INSERT INTO t VALUES ('coin', 900, NULL);"
                 "CREATE VIEW settings AS SELECT key, int_value, text_value FROM t"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    {
      Raw raw(file);
      ASSERT_EQ(raw.Exec(c.sql), SQLITE_OK) << c.what;
    }
    // Taken once the raw connection has closed, so SQLite has finished its own writing and any
    // later difference comes from the store.
    const std::string before = Bytes(file);
    LogCapture log;
    {
      Settings s(file.string());
      EXPECT_EQ(s.status(), StoreStatus::Corrupt) << c.what;
      EXPECT_FALSE(s.persistent()) << c.what;
      EXPECT_FALSE(s.canSave()) << c.what;
      EXPECT_TRUE(log.Contains("corrupt")) << c.what;
      s.SetInt("coin", 5);  // the game goes on in memory
      EXPECT_EQ(s.GetInt("coin"), 5) << c.what;
    }
    // Compared after the store is destroyed, so that a write made while closing would show as
    // well.
    EXPECT_EQ(Bytes(file), before) << c.what;
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << c.what;
  }
}

TEST_F(Store, TheRightShapeWrittenByHandIsAccepted) {
  {
    Raw raw(file);
    // The columns stand in another order and the key is UNIQUE instead of a primary key. Reading
    // 77 for coin shows that columns are matched by name, not by position.
    ASSERT_EQ(raw.Exec("CREATE TABLE settings (text_value TEXT, key TEXT UNIQUE, int_value INTEGER);"
                       "INSERT INTO settings VALUES (NULL, 'coin', 77)"),
              SQLITE_OK);
  }
  Settings s(file.string());
  EXPECT_EQ(s.status(), StoreStatus::Saving);
  EXPECT_EQ(s.GetInt("coin"), 77);
}

TEST_F(Store, ARowWithoutAKeyIsSkippedWithALogLine) {
  {
    Raw raw(file);
    // A primary key without NOT NULL lets SQLite keep NULL keys.
    ASSERT_EQ(raw.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT);"
                       "INSERT INTO settings VALUES (NULL, 3, NULL);"
                       "INSERT INTO settings VALUES ('coin', 12, NULL)"),
              SQLITE_OK);
  }
  LogCapture log;
  Settings s(file.string());
  EXPECT_EQ(s.status(), StoreStatus::Saving);
  EXPECT_TRUE(log.Contains("without a key"));
  const auto all = s.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].key, "coin");
  EXPECT_EQ(s.GetInt("coin"), 12);
}

TEST_F(Store, StoredNumbersOutOfRangeAreHeldAtTheEndsOfIntWithALogLine) {
  struct Case {
    const char* stored;
    int read;
  };
  // Cutting these to 32 bits would give believable wrong numbers: 4294967796 would read as 500,
  // and -2147483649 would wrap round to 2147483647. Holding them at the nearest end keeps a huge
  // balance huge and a negative one negative.
  const Case cases[] = {
      {"2147483648", INT_MAX},           // 2^31
      {"4294967796", INT_MAX},           // 2^32 + 500
      {"9223372036854775807", INT_MAX},  // 2^63 - 1
      {"-2147483649", INT_MIN},
      {"-9223372036854775808", INT_MIN},
  };
  {
    Raw raw(file);
    raw.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)");
    for (size_t i = 0; i < std::size(cases); ++i)
      ASSERT_EQ(raw.Exec("INSERT INTO settings VALUES ('n" + std::to_string(i) + "', " + cases[i].stored + ", NULL)"),
                SQLITE_OK);
    // Exactly INT_MAX, the largest number that still fits, so the read below must give it without
    // a log line.
    raw.Exec("INSERT INTO settings VALUES ('fine', 2147483647, NULL)");
  }
  Settings s(file.string());
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new capture for each key, because the line is logged by the read and an earlier key's line
    // must not satisfy this check.
    LogCapture log;
    const std::string key = "n" + std::to_string(i);
    EXPECT_EQ(s.GetInt(key), cases[i].read) << cases[i].stored;
    EXPECT_TRUE(log.Contains(key) && log.Contains(cases[i].stored)) << cases[i].stored;
  }
  LogCapture quiet;
  EXPECT_EQ(s.GetInt("fine"), INT_MAX);
  EXPECT_TRUE(quiet.lines().empty());
  // The summary sees the stored number as it is.
  for (const auto& e : s.All()) {
    // The key "n2" is the third case, 2^63 - 1; the entry holds the 64-bit number, not the one
    // clamped by GetInt.
    if (e.key == "n2") {
      EXPECT_EQ(e.intValue, 9223372036854775807LL);
    }
  }
}

namespace {

// Rows that hold no whole number, as another program or a hand-edited file may leave them.
struct NoNumberRow {
  const char* key;
  const char* intValue;   // SQL
  const char* textValue;  // SQL
  const char* logged;     // what the log line shows of it
};
// The INTEGER column still holds 'loud', 2.75 and the blob as they are, since SQLite converts a
// value only when nothing is lost. In "note", 1000 zero bytes give 2000 hex digits, each replaced
// by a two-byte letter; with the leading "a" that makes 4001 bytes. The "a" also shifts the
// letters to odd offsets, so a cut after an even number of bytes would split one.
const NoNumberRow kNoNumberRows[] = {
    {"coin", "NULL", "'1500'", "'1500'"},  // a text where a number is expected
    {"Music", "'loud'", "NULL", "'loud'"},
    {"Effects", "2.75", "NULL", "2.75"},
    {"S_0", "NULL", "NULL", "nothing"},
    {"atkObj2", "x'00ff'", "NULL", "2 bytes"},
    // 4001 bytes: the log shows a start of it, cut between two characters
    {"note", "NULL", "'a' || replace(hex(zeroblob(1000)), '0', 'é')", "'aééééééééééé'..."},
};

// Returns void because the ASSERT macros need that. A failure leaves this helper only; the calling
// test goes on.
void WriteNoNumberRows(const std::filesystem::path& file) {
  Raw raw(file);
  ASSERT_EQ(raw.Exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
                     "INSERT INTO settings VALUES ('fine', 7, NULL)"),
            SQLITE_OK);
  for (const NoNumberRow& row : kNoNumberRows)
    ASSERT_EQ(raw.Exec(std::string("INSERT INTO settings VALUES ('") + row.key + "', " + row.intValue + ", " +
                       row.textValue + ")"),
              SQLITE_OK)
        << row.key;
}

// A row as SQLite holds it, types included, e.g. "'loud'/NULL/0" or "NULL/'1500'/4" (a text by its
// start and its length in bytes, to keep failures readable).
std::string RowAsStored(const std::filesystem::path& file, const std::string& key) {
  Raw raw(file);
  return raw.One("SELECT quote(int_value) || '/' || quote(substr(text_value, 1, 12)) || '/' ||"
                 " ifnull(length(CAST(text_value AS BLOB)), 0) FROM settings WHERE key = '" + key + "'");
}

std::map<std::string, std::string> NoNumberRowsAsStored(const std::filesystem::path& file) {
  std::map<std::string, std::string> rows;
  for (const NoNumberRow& row : kNoNumberRows) rows[row.key] = RowAsStored(file, row.key);
  return rows;
}

}  // namespace

TEST(Settings, AStoredValueThatIsNoWholeNumberReadsTheDefaultWithALogLine) {
  const auto file = TempFile("no-whole-number.db");
  WriteNoNumberRows(file);
  const auto before = NoNumberRowsAsStored(file);
  {
    Settings s(file.string());
    ASSERT_EQ(s.status(), StoreStatus::Saving);
    for (const NoNumberRow& row : kNoNumberRows) {
      LogCapture log;
      // No row holds -77, so getting it back proves that the caller's default was used and not a 0
      // made from the unreadable value.
      EXPECT_EQ(s.GetInt(row.key, -77), -77) << row.key;
      ASSERT_EQ(log.lines().size(), 1u) << row.key;
      const LogLine& line = log.lines()[0];
      EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
      EXPECT_TRUE(log.Contains("'" + std::string(row.key) + "'")) << line.text;
      EXPECT_TRUE(log.Contains(row.logged)) << line.text;
      // Bounds the line even for the 4001-byte text, which has to be shown by its start.
      EXPECT_LT(line.text.size(), 120u) << line.text;
    }
    LogCapture quiet;
    EXPECT_EQ(s.GetInt("fine", -77), 7);
    EXPECT_EQ(s.GetString("coin"), "1500");  // a text is still read as one
    EXPECT_EQ(s.GetString("Music", "none"), "none");
    EXPECT_TRUE(quiet.lines().empty());
  }
  // Reading a default must not write that default back over the stored value.
  EXPECT_EQ(NoNumberRowsAsStored(file), before);
}

// The store writes what the game sets, never its own picture of a row it could not read.
TEST(Settings, AValueThatIsNoWholeNumberStaysAsStoredWhileOtherValuesAreSaved) {
  const auto file = TempFile("no-whole-number-kept.db");
  WriteNoNumberRows(file);
  auto expected = NoNumberRowsAsStored(file);
  // The one unreadable row this test overwrites: 'loud' gives way to the number 6, with no text
  // beside it. The other rows are expected to stay exactly as they were.
  expected["Music"] = "6/NULL/0";
  {
    Settings s(file.string());
    // Reads the unreadable rows before saving anything, so that a default handed out here would
    // show in the file if the store wrote it along with the real changes.
    for (const NoNumberRow& row : kNoNumberRows) s.GetInt(row.key, -77);
    s.SetInt("fine", 8);
    s.Batch().SetInt("atkObj1", 1).SetString("name", "Ann").Commit();
    s.SetInt("Music", 6);  // set by the player: from now on a number like any other
    LogCapture quiet;
    EXPECT_EQ(s.GetInt("Music", -77), 6);
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_TRUE(s.Flush());
  }
  EXPECT_EQ(NoNumberRowsAsStored(file), expected);
  EXPECT_EQ(RowAsStored(file, "fine"), "8/NULL/0");
  Settings again(file.string());
  EXPECT_EQ(again.GetInt("Music", -77), 6);
  EXPECT_EQ(again.GetInt("atkObj1", -77), 1);
  EXPECT_EQ(again.GetInt("Effects", -77), -77);
}

// Another program holds the file while the game starts: the game says so and waits, and then
// shows the player's progress; it never calls the file corrupt.
TEST_F(Store, AStoreLockedAtStartUpIsWaitedForAndNotCalledCorrupt) {
  Seed(1234);
  auto holder = std::make_unique<Raw>(file);
  // Seed leaves the file in write-ahead mode, where BEGIN EXCLUSIVE alone still lets others read.
  // Exclusive locking mode, set before the first access, shuts out readers too, so the store
  // cannot even load.
  ASSERT_EQ(holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings"), SQLITE_OK);
  // Has to be running before the store is built, because the constructor waits for the lock on
  // this thread. The holder is a unique_ptr so that the other thread can end its connection.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    holder.reset();  // the other program ends
  });
  LogCapture log;
  Settings s(file.string());
  release.join();
  EXPECT_TRUE(log.Contains("locked"));
  EXPECT_FALSE(log.Contains("corrupt"));
  EXPECT_EQ(s.status(), StoreStatus::Saving);
  EXPECT_EQ(s.GetInt("coin"), 1234);
  EXPECT_EQ(s.GetString("Agree to the privacy policy"), "Agreed");
}

TEST_F(Store, AStoreThatStaysLockedIsNeitherCorruptNorReplaced) {
  Seed(1234);
  auto holder = std::make_unique<Raw>(file);
  ASSERT_EQ(holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings"), SQLITE_OK);
  LogCapture log;
  {
    Settings::Options options;
    // The holder does not let go within this test, so the constructor waits out this time and then
    // gives up. A short wait keeps the test quick.
    options.lockWait = std::chrono::milliseconds(300);
    Settings s(file.string(), options);
    EXPECT_EQ(s.status(), StoreStatus::Locked);
    EXPECT_FALSE(s.canSave());
    EXPECT_FALSE(log.Contains("corrupt"));
    s.SetInt("coin", 0);
    EXPECT_TRUE(log.Contains("'coin'"));
  }
  holder.reset();
  Settings later(file.string());
  // Neither the 0 set in memory nor the closing of the locked store touched the file.
  EXPECT_EQ(later.GetInt("coin"), 1234);
}

// A lock taken in the middle of the run: saves return at once, the writes wait in order and
// land when the lock goes.
TEST_F(Store, ALockDuringTheRunNeitherFreezesSavesNorLosesThem) {
  Seed(10);
  Settings s(file.string());
  Raw holder(file);
  // Takes the write lock only. In write-ahead mode others may still read, but the store cannot
  // commit until the holder does.
  ASSERT_EQ(holder.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 5; ++i) s.SetInt("coin", 10 + i);
  s.Batch().SetInt("coin", 0).SetInt("atkObj2", 1).Commit();
  EXPECT_FALSE(s.Flush());  // returns while locked, does not wait the lock out
  // Measured from before the first save, so the saves, the batch and the flush together stay under
  // a second.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(s.GetInt("coin"), 0);
  EXPECT_EQ(s.status(), StoreStatus::Locked);
  EXPECT_FALSE(s.canSave());
  EXPECT_TRUE(log.Contains("'coin'"));
  EXPECT_FALSE(log.Contains("corrupt"));
  ASSERT_EQ(holder.Exec("COMMIT"), SQLITE_OK);
  // The store may need a moment to notice that the lock is gone, so this tries for up to 100 times
  // 50 ms, about five seconds, and stops at the first flush that succeeds.
  for (int i = 0; i < 100 && !s.Flush(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(s.Flush());
  EXPECT_TRUE(s.canSave());
  // The queue held 11 to 15 and then the batch's 0. Reading 0 here shows that the batch landed
  // last, and the next line that its other key came with it.
  EXPECT_EQ(holder.One("SELECT int_value FROM settings WHERE key = 'coin'"), "0");
  EXPECT_EQ(holder.One("SELECT int_value FROM settings WHERE key = 'atkObj2'"), "1");
}

// A read-only file or mount: chmod when the tests do not run as root (root writes anyway), and
// in any case the file opened the way a read-only mount presents it.
TEST_F(Store, AReadOnlyStoreShowsTheProgressSavesNothingAndSaysSo) {
  Seed(321);
  const std::string before = Bytes(file);
  // Shared by both ways of making the store read-only; each needs a freshly opened store, since
  // the check ends by changing coin in memory.
  auto check = [&](Settings& s, const char* how) {
    EXPECT_EQ(s.status(), StoreStatus::ReadOnly) << how;
    EXPECT_TRUE(s.persistent()) << how;
    EXPECT_FALSE(s.canSave()) << how;
    EXPECT_EQ(s.GetInt("coin"), 321) << how;
    LogCapture log;
    s.SetInt("coin", 1);
    s.SetInt("atkObj1", 1);
    EXPECT_TRUE(log.Contains("'coin'") && log.Contains("'atkObj1'")) << how;
    EXPECT_EQ(s.GetInt("coin"), 1) << how;  // the run goes on in memory
  };
  {
    LogCapture log;
    Settings::Options options;
    options.readOnly = true;
    Settings s(file.string(), options);
    EXPECT_TRUE(log.Contains("read-only"));
    check(s, "read-only open");
  }
  EXPECT_EQ(Bytes(file), before);
  // Root ignores permission bits, so the folder below would still be writable and the status would
  // not be ReadOnly.
  if (::getuid() != 0) {
    // Takes write permission from the folder, not from the file: SQLite then cannot create the
    // companion files it needs beside the database.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
      Settings s(file.string());
      check(s, "read-only folder");
    }
    // Permission has to come back before the teardown, which could not delete the file from a
    // folder it may not write to.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(Bytes(file), before);
  }
  Settings again(file.string());
  EXPECT_EQ(again.GetInt("coin"), 321);
}

// A full disk, made with a page limit: every failed write is logged with its key, the store is
// not called corrupt, the player's file keeps what it held.
TEST_F(Store, AFullDiskIsReportedAtEachFailedWriteAndNotCalledCorrupt) {
  Seed(55);
  {
    Raw raw(file);
    ASSERT_EQ(raw.One("PRAGMA journal_mode"), "wal");
  }
  {
    Settings::Options options;
    // At SQLite's usual page size of 4096 bytes, three pages hold 12288 bytes, so the 20000-byte
    // text cannot fit. Opening needs no new page, which is why the status still starts as Saving.
    options.maxPageCount = 3;
    Settings s(file.string(), options);
    ASSERT_EQ(s.status(), StoreStatus::Saving);
    LogCapture log;
    const std::string big(20000, 'x');
    s.SetString("big1", big);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.status(), StoreStatus::DiskFull);
    EXPECT_FALSE(s.canSave());
    EXPECT_TRUE(log.Contains("'big1'"));
    EXPECT_TRUE(log.Contains("full"));
    EXPECT_FALSE(log.Contains("corrupt"));
    EXPECT_EQ(s.GetString("big1"), big);  // kept in memory for the run
  }
  Settings again(file.string());
  EXPECT_EQ(again.status(), StoreStatus::Saving);
  EXPECT_EQ(again.GetInt("coin"), 55);
  EXPECT_FALSE(again.HasKey("big1"));
  Raw raw(file);
  // SQLite answers with the single row "ok" when it finds no damage, so the failed write left the
  // file whole.
  EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
}

TEST_F(Store, EveryFailedAttemptIsLoggedWithEveryKeyItCarries) {
  Seed(55);
  Settings::Options options;
  options.maxPageCount = 3;
  Settings s(file.string(), options);
  LogCapture log;
  s.SetString("big", std::string(20000, 'x'));
  EXPECT_FALSE(s.Flush());
  s.SetInt("coin", 56);
  // Both small values are set while "big" still cannot be written, so they wait together with it
  // and a later attempt carries all three keys.
  s.SetInt("atkObj1", 1);
  // Each later attempt is logged too, with every key it carries.
  for (int i = 0; i < 100 && log.Count("'atkObj1'") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The failed flush accounts for one line; the second has to come from a later attempt. The loop
  // above only sleeps, so the store makes that attempt without being asked to flush.
  EXPECT_GE(log.Count("'big'"), 2u);
  EXPECT_GE(log.Count("'atkObj1'"), 1u);
}

// Two games on one data folder: the second one is told, shows the progress and writes nothing.
TEST_F(Store, ASecondGameOnTheSameFolderRunsWithoutWriting) {
  Seed(700);
  Settings first(file.string());
  ASSERT_EQ(first.status(), StoreStatus::Saving);
  first.SetInt("coin", 710);
  // The second store reads the file, not this one's memory, so 710 has to be on the disk before it
  // opens.
  ASSERT_TRUE(first.Flush());
  LogCapture log;
  {
    Settings second(file.string());
    EXPECT_EQ(second.status(), StoreStatus::OtherGame);
    EXPECT_TRUE(second.persistent());
    EXPECT_FALSE(second.canSave());
    EXPECT_TRUE(log.Contains("another game"));
    EXPECT_EQ(second.GetInt("coin"), 710);
    second.SetInt("coin", 1);
    EXPECT_TRUE(log.Contains("'coin'"));
  }
  // Written after the second store has closed, to show that its coming and going did not cost the
  // first one its hold on the file.
  first.SetInt("atkObj2", 1);
  EXPECT_TRUE(first.Flush());
  Raw raw(file);
  EXPECT_EQ(raw.One("SELECT int_value FROM settings WHERE key = 'coin'"), "710");
  EXPECT_EQ(raw.One("SELECT int_value FROM settings WHERE key = 'atkObj2'"), "1");
}
