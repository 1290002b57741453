// The on-disk store across runs: what survives a restart, what it shares, what it does when the
// disk refuses a write or a hand-made table holds values the game cannot read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "platform/store/SqliteStore.h"

namespace qv {
namespace {

using ::testing::HasSubstr;

class SqliteStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqliteStore> open() {
    return SqliteStore::open(file_, [this](std::string_view line) { warnings_.emplace_back(line); });
  }
  static void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
  }

  test::TempFolder folder_;
  std::filesystem::path file_ = folder_ / "prefs.sqlite";
  std::vector<std::string> warnings_;
};

TEST_F(SqliteStoreTest, EveryValueAndTypeSurvivesAReopen) {
  {
    auto store = open();
    store->set_int("Coins", 200);
    store->set_text("Player", "Pemla");
    store->set_int("Level3", 2);
    store->set_text("Level3", "typed over");
    store->set_text("SOUND", "");
  }
  auto store = open();
  EXPECT_EQ(store->to_json(), (nlohmann::json{{"Coins", {{"type", "int"}, {"value", 200}}},
                                              {"Level3", {{"type", "text"}, {"value", "typed over"}}},
                                              {"Player", {{"type", "text"}, {"value", "Pemla"}}},
                                              {"SOUND", {{"type", "text"}, {"value", ""}}}}));
  EXPECT_TRUE(store->has_key("SOUND"));
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(std::filesystem::is_regular_file(SqliteStore::good_copy_path(file_)));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SqliteStoreTest, OtherServicesTablesShareTheFileAndOutliveAReset) {
  {
    auto store = open();
    store->set_int("Coins", 200);
    exec(store->handle(), "CREATE TABLE outbox(event TEXT); INSERT INTO outbox VALUES('LevelWon')");
    store->reset();
  }
  auto store = open();
  EXPECT_FALSE(store->has_key("Coins"));
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(store->handle(), "SELECT count(*) FROM outbox", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 1);
  sqlite3_finalize(count);
}

TEST_F(SqliteStoreTest, ResetAlsoEmptiesTheGoodCopySoARestoreCannotBringKeysBack) {
  {
    auto store = open();
    store->set_int("Coins", 200);
  }
  open()->reset();  // this open copied Coins into the good copy first
  test::TempFolder::write(file_, "scribbled over");
  auto store = open();
  EXPECT_FALSE(store->has_key("Coins"));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("restored the last good copy"));
}

TEST_F(SqliteStoreTest, AWriteTheDiskRefusesIsKeptForTheRunAndSavedWithTheNextWrite) {
  auto store = open();
  sqlite3_busy_timeout(store->handle(), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  exec(other, "BEGIN EXCLUSIVE");

  store->set_int("Coins", 250);
  store->set_int("Coins", 260);  // the same failure is reported once,
  store->set_text("Hero", "Dogro");  // for any key
  EXPECT_EQ(store->get_int("Coins"), 260);
  EXPECT_TRUE(store->has_key("Coins"));
  EXPECT_FALSE(store->all_saved());
  EXPECT_EQ(store->to_json()["Coins"]["value"], 260);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr(file_.string()));
  EXPECT_THAT(warnings_[0], HasSubstr("\"Coins\""));

  exec(other, "COMMIT");
  sqlite3_close(other);
  store->set_text("Player", "Dogro");
  EXPECT_TRUE(store->all_saved());
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_THAT(warnings_[1], HasSubstr("works again"));

  store.reset();
  store = open();
  EXPECT_EQ(store->get_int("Coins"), 260);
  EXPECT_EQ(store->get_text("Player"), "Dogro");
  EXPECT_EQ(store->get_text("Hero"), "Dogro");
}

// A kill between two commits must never leave the file in a state the game was not in: a value
// refused for a moment reaches the file in one commit with the set that follows it, not after it.
TEST_F(SqliteStoreTest, AValueKeptAfterARefusalReachesTheFileInOneCommitWithTheNextSet) {
  auto store = open();
  store->set_int("Counter", 12);
  store->set_text("CounterText", "12");
  store->set_int("Counter", 13);
  sqlite3_busy_timeout(store->handle(), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  exec(other, "BEGIN EXCLUSIVE");
  store->set_text("CounterText", "13");  // refused, kept
  exec(other, "COMMIT");
  EXPECT_FALSE(store->all_saved());

  // Only the first commit from here on reaches the file, as if the process died right after it.
  int commits = 0;
  sqlite3_commit_hook(store->handle(), [](void* n) { return ++*static_cast<int*>(n) > 1 ? 1 : 0; }, &commits);
  store->set_int("Counter", 14);
  sqlite3_commit_hook(store->handle(), nullptr, nullptr);
  EXPECT_TRUE(store->all_saved());

  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT int_value, text_value FROM preferences WHERE key IN ('Counter', 'CounterText') ORDER BY key", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(q, 0), 14);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), "13") << "the file holds the counter without the text set before it";
  sqlite3_finalize(q);
  sqlite3_close(other);
}

TEST_F(SqliteStoreTest, RowsThatBreakTheTypesOfAHandMadeTableReadAsAbsent) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    exec(db,
         "CREATE TABLE preferences(key TEXT PRIMARY KEY, type TEXT, int_value INTEGER, text_value TEXT);"
         "INSERT INTO preferences VALUES('Coins', 'int', 5000000000, NULL);"
         "INSERT INTO preferences VALUES('Level1', 'int', 'three', NULL);"
         "INSERT INTO preferences VALUES('MUSIC', 'bool', 1, 'ON');"
         "INSERT INTO preferences VALUES('Player', 'text', NULL, 'Dogro');"
         "INSERT INTO preferences VALUES('SOUND', 'text', NULL, NULL);");
    sqlite3_close(db);
  }
  auto store = open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr(file_.string()));
  EXPECT_THAT(warnings_[0], HasSubstr("\"Coins\", \"Level1\", \"MUSIC\", \"SOUND\""));
  for (const char* key : {"Coins", "Level1", "MUSIC", "SOUND"}) {
    EXPECT_FALSE(store->has_key(key)) << key;
    EXPECT_EQ(store->get_int(key), 0) << key;
    EXPECT_EQ(store->get_text(key, "fallback"), "fallback") << key;
  }
  EXPECT_EQ(store->get_text("Player"), "Dogro");
  EXPECT_EQ(store->to_json().size(), 1u);

  store->set_int("Coins", 200);
  EXPECT_EQ(store->get_int("Coins"), 200);
  EXPECT_TRUE(store->all_saved());
}

// What the good copy holds under `key`, read straight from the file; nullopt when absent.
std::optional<int64_t> good_copy_value(const std::filesystem::path& store_file, const char* key) {
  sqlite3* db = nullptr;
  std::optional<int64_t> value;
  if (sqlite3_open_v2(SqliteStore::good_copy_path(store_file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT int_value FROM preferences WHERE key=?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(q) == SQLITE_ROW) value = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return value;
}

TEST_F(SqliteStoreTest, TheGoodCopyFollowsWritesOnceTheyHaveSettled) {
  auto store = open();
  store->set_int("Coins", 5);
  store->settle(10.0);  // the frame of the write
  store->set_int("Coins", 6);
  store->settle(11.0);  // writes go on: the copy waits
  store->settle(11.0 + SqliteStore::kSettleSeconds / 2);
  EXPECT_EQ(good_copy_value(file_, "Coins"), std::nullopt) << "refreshed before the writes settled";
  store->settle(11.0 + SqliteStore::kSettleSeconds);
  EXPECT_EQ(good_copy_value(file_, "Coins"), 6);

  store->set_int("Coins", 7);  // and when the store closes, without waiting
  store.reset();
  EXPECT_EQ(good_copy_value(file_, "Coins"), 7);
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// The copy of a file that just passed its check is not taken while the game starts: it waits
// for the run's first quiet moment, or the close, like any other change.
TEST_F(SqliteStoreTest, TheGoodCopyOfAFileJustOpenedWaitsUntilTheRunSettles) {
  { open()->set_int("Coins", 3); }
  std::filesystem::remove(SqliteStore::good_copy_path(file_));
  auto store = open();
  store->settle(0.0);
  EXPECT_EQ(good_copy_value(file_, "Coins"), std::nullopt) << "copied on the way to the first frame";
  store->settle(SqliteStore::kSettleSeconds);
  EXPECT_EQ(good_copy_value(file_, "Coins"), 3);

  std::filesystem::remove(SqliteStore::good_copy_path(file_));
  open().reset();  // a run too short to settle copies at its close
  EXPECT_EQ(good_copy_value(file_, "Coins"), 3);
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(SqliteStoreTest, TheGoodCopyIsWrittenUnderANameOfThisProcessAndLeftoversOfDeadOnesGo) {
  open().reset();
  const auto good = SqliteStore::good_copy_path(file_);
  const auto beside = [&](const std::string& suffix) { return std::filesystem::path(good.string() + suffix); };
  // pid 1 is always alive; no process has a pid this large.
  for (const char* suffix : {".tmp", ".tmp-4194305", ".tmp-1"}) test::TempFolder::write(beside(suffix), "half a copy");
  auto store = open();
  store->set_int("Coins", 8);
  store.reset();
  EXPECT_FALSE(std::filesystem::exists(beside(".tmp")));
  EXPECT_FALSE(std::filesystem::exists(beside(".tmp-4194305")));
  EXPECT_TRUE(std::filesystem::exists(beside(".tmp-1"))) << "another live process may be writing it";
  EXPECT_FALSE(std::filesystem::exists(beside(".tmp-" + std::to_string(::getpid()))));
  EXPECT_EQ(good_copy_value(file_, "Coins"), 8);
}

}  // namespace
}  // namespace qv
