// Damaged store files: each is moved aside, never deleted, and play goes on with the last good
// copy or, without one, an empty store, with one warning naming the files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "platform/store/SqliteStore.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr int kLevels = 400;  // enough rows for the file to span several pages

class DamageTest : public ::testing::Test {
 protected:
  // Warnings from every open in a test collect in the same vector, so a test that wants only the
  // later ones clears it first.
  std::unique_ptr<SqliteStore> open() {
    return SqliteStore::open(file_, [this](std::string_view line) { warnings_.emplace_back(line); });
  }

  // Two sessions, the second changing Coins from 200 to 999; closing refreshes the good copy.
  void play_two_sessions() {
    {
      // The inner scope closes this store before the second session opens the same file.
      auto store = open();
      store->set_int("Coins", 200);
      store->set_text("Player", "Pemla");
      for (int level = 1; level <= kLevels; ++level) store->set_int("Level" + std::to_string(level), level % 4);
    }
    // The returned store is a temporary, destroyed at the end of the statement, so this one line
    // opens, writes and closes.
    open()->set_int("Coins", 999);
    ASSERT_TRUE(warnings_.empty()) << warnings_.front();
    ASSERT_FALSE(fs::exists(file_.string() + "-wal")) << "closing should fold the log into the file";
  }

  // Matches what play_two_sessions leaves: Level150 holds 150 % 4 = 2, and 400 levels plus Coins
  // and Player make 402 keys.
  void expect_good_copy_contents(const SqliteStore& store) {
    EXPECT_EQ(store.get_int("Coins"), 999) << "the good copy has every write up to the last close";
    EXPECT_EQ(store.get_text("Player"), "Pemla");
    EXPECT_EQ(store.get_int("Level150"), 2);
    EXPECT_EQ(store.to_json().size(), static_cast<size_t>(kLevels + 2));
  }

  test::TempFolder folder_;
  fs::path file_ = folder_ / "prefs.sqlite";
  // The first free name for a damaged file; later ones count up from 2.
  fs::path aside_ = folder_ / "prefs.sqlite.damaged-1";
  fs::path good_ = folder_ / "prefs.sqlite.good";
  std::vector<std::string> warnings_;
};

void overwrite_at(const fs::path& file, long offset, const std::string& bytes) {
  // Opening with both in and out keeps the rest of the file; out alone would truncate it to
  // nothing.
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(offset);
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One way to spoil the store file. is_folder marks the case that leaves a folder, whose content
// cannot be read back as one file.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
  bool is_folder = false;
};

const std::vector<Damage>& damages() {
  // Truncated cuts inside a page: a file of 16384 bytes shrinks to 16384 / 2 + 100 = 8292, which
  // is no multiple of 4096. ZeroedPage clears bytes 8192 to 12287 and leaves the header alone, so
  // a look at the start of the file is not enough to notice it.
  static const std::vector<Damage> all = {
      {"ZeroLength", [](const fs::path& f) { fs::resize_file(f, 0); }},
      {"Truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); }},
      {"Garbage", [](const fs::path& f) {
         std::string noise;
         // A fixed pattern instead of random bytes, so each run sees the same garbage: it starts
         // 13, 151, 38 and repeats after 251 bytes.
         for (int i = 0; i < 9000; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
         test::TempFolder::write(f, noise);
       }},
      {"NotADatabase", [](const fs::path& f) { test::TempFolder::write(f, "{\"Coins\": 200}\n"); }},
      {"ZeroedPage", [](const fs::path& f) { overwrite_at(f, 2 * 4096, std::string(4096, '\0')); }},
      {"ZeroedHeader", [](const fs::path& f) { overwrite_at(f, 0, std::string(100, '\0')); }},
      {"ForeignLayout",
       [](const fs::path& f) {
         // Removing the file first lets SQLite create a new one. The result is a well-formed
         // database, so only its table layout gives it away.
         fs::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE preferences(name TEXT, value BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"FolderInItsPlace",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
         test::TempFolder::write(f / "note.txt", "someone's file");
       },
       true},
  };
  return all;
}

// damage points into the static list of damages(), which lives until the program ends, so the
// pointer stays valid while the tests run.
struct DamageCase {
  const Damage* damage;
  bool with_good_copy;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from DamageTest.
class DamagedFileTest : public DamageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndPlayGoesOn) {
  const Damage& damage = *GetParam().damage;
  const bool with_good = GetParam().with_good_copy;
  play_two_sessions();
  // The two sessions left a good copy, so the case without one has to delete it before the damage
  // is done.
  if (!with_good) fs::remove(good_);
  damage.apply(file_);
  const std::string damaged_bytes =
      damage.is_folder ? "" : test::TempFolder::read(file_);

  auto store = open();
  // Wrapped in std::string because comparing two char pointers with == would compare addresses,
  // not text.
  if (std::string(damage.name) == "ZeroLength" && !with_good) {
    // Without a good copy an empty file is what a new install leaves after a kill.
    EXPECT_TRUE(warnings_.empty());
    EXPECT_FALSE(fs::exists(aside_));
    EXPECT_EQ(store->to_json(), nlohmann::json::object());
  } else {
    ASSERT_EQ(warnings_.size(), 1u) << ::testing::PrintToString(warnings_);
    const std::string& line = warnings_[0];
    EXPECT_THAT(line, HasSubstr(file_.string() + " "));
    EXPECT_THAT(line, HasSubstr("moved it to " + aside_.string()));
    if (damage.is_folder) {
      // A folder is moved whole, so the file inside it must turn up under the new name.
      EXPECT_EQ(test::TempFolder::read(aside_ / "note.txt"), "someone's file");
    } else {
      fs::permissions(aside_, fs::perms::owner_all);
      EXPECT_TRUE(test::TempFolder::read(aside_) == damaged_bytes) << "the damaged file must be kept as it was";
    }
    if (with_good) {
      EXPECT_THAT(line, HasSubstr("restored the last good copy from " + good_.string()));
      expect_good_copy_contents(*store);
    } else {
      EXPECT_THAT(line, HasSubstr("no good copy to restore; started a fresh store"));
      EXPECT_EQ(store->to_json(), nlohmann::json::object());
    }
  }

  EXPECT_TRUE(store->persistent());
  // Whatever was recovered, the store must take a write that lasts. store.reset() is the
  // unique_ptr's: it closes the store rather than emptying it, so the next open reads the value
  // from the file.
  store->set_int("Coins", 5);
  store.reset();
  warnings_.clear();
  EXPECT_EQ(open()->get_int("Coins"), 5);
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// Pairs each of the 8 damages with and without a good copy, giving 16 cases.
std::vector<DamageCase> all_cases() {
  std::vector<DamageCase> cases;
  for (const auto& damage : damages())
    for (bool with_good : {true, false}) cases.push_back({&damage, with_good});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& param_info) {
                           // Gives names such as TruncatedWithGoodCopy; Google Test needs them
                           // unique and accepts no spaces or dashes.
                           return std::string(param_info.param.damage->name) +
                                  (param_info.param.with_good_copy ? "WithGoodCopy" : "WithoutGoodCopy");
                         });

TEST_F(DamageTest, TheWarningSaysWhichFileWhereItWentAndWhatCameBack) {
  play_two_sessions();
  test::TempFolder::write(file_, "not a database at all, but long enough to have a header");
  open();
  // Compares the whole vector, so both the exact text and the absence of a second warning are
  // checked.
  EXPECT_EQ(warnings_, std::vector<std::string>{"Store: " + file_.string() +
                                                " is not a database (no SQLite header); moved it to " +
                                                aside_.string() + "; restored the last good copy from " +
                                                good_.string()});
}

TEST_F(DamageTest, EachDamageTakesTheNextFreeNameAndEarlierOnesStayUntouched) {
  play_two_sessions();
  test::TempFolder::write(aside_, "first");
  // A side file alone is enough to take a number: damaged-1 exists and damaged-2 has only a log,
  // so the file goes to damaged-3. Using damaged-2 would put a database next to a log that is not
  // its own.
  test::TempFolder::write(folder_ / "prefs.sqlite.damaged-2-wal", "an orphan log");
  test::TempFolder::write(file_, "second");
  open();
  EXPECT_EQ(test::TempFolder::read(aside_), "first");
  EXPECT_EQ(test::TempFolder::read(folder_ / "prefs.sqlite.damaged-2-wal"), "an orphan log");
  EXPECT_EQ(test::TempFolder::read(folder_ / "prefs.sqlite.damaged-3"), "second");
}

TEST_F(DamageTest, SideFilesTravelWithTheDamagedFile) {
  play_two_sessions();
  test::TempFolder::write(file_, "garbage");
  // These are written after the store has closed, so they are still beside the file when the next
  // open finds the damage.
  test::TempFolder::write(file_.string() + "-wal", "log of the damaged file");
  test::TempFolder::write(file_.string() + "-journal", "journal of the damaged file");
  auto store = open();
  EXPECT_EQ(test::TempFolder::read(aside_.string() + "-wal"), "log of the damaged file");
  EXPECT_EQ(test::TempFolder::read(aside_.string() + "-journal"), "journal of the damaged file");
  EXPECT_FALSE(fs::exists(file_.string() + "-journal"));
  expect_good_copy_contents(*store);
}

TEST_F(DamageTest, AMissingFileComesBackFromTheGoodCopy) {
  play_two_sessions();
  fs::remove(file_);
  auto store = open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "Store: " + file_.string() + " was missing; restored the last good copy from " + good_.string());
  expect_good_copy_contents(*store);
}

// With the file and its good copy both gone, a stale log is all that remains. It must not end up
// beside the new database, where SQLite could take it for that database's own log.
TEST_F(DamageTest, LeftoverSideFilesOfAMissingFileAreMovedAsideNotReplayed) {
  {
    open()->set_int("Coins", 1);
  }
  fs::remove(file_);
  fs::remove(good_);
  test::TempFolder::write(file_.string() + "-wal", "stale log");
  auto store = open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("side files"));
  EXPECT_EQ(test::TempFolder::read(aside_.string() + "-wal"), "stale log");
  EXPECT_EQ(store->to_json(), nlohmann::json::object());
}

TEST_F(DamageTest, ADamagedGoodCopyIsMovedAsideTooAndAFreshStoreStarts) {
  play_two_sessions();
  test::TempFolder::write(file_, "garbage in the store");
  test::TempFolder::write(good_, "garbage in the good copy");
  auto store = open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("moved it to " + aside_.string()));
  EXPECT_THAT(warnings_[0], HasSubstr("the last good copy " + good_.string()));
  // The good copy gets its own numbering based on its own name, prefs.sqlite.good.damaged-1, apart
  // from that of the store file.
  EXPECT_THAT(warnings_[0], HasSubstr("moved it to " + good_.string() + ".damaged-1"));
  EXPECT_THAT(warnings_[0], HasSubstr("started a fresh store"));
  EXPECT_EQ(test::TempFolder::read(aside_), "garbage in the store");
  EXPECT_EQ(test::TempFolder::read(good_.string() + ".damaged-1"), "garbage in the good copy");
  EXPECT_EQ(store->to_json(), nlohmann::json::object());
  EXPECT_TRUE(store->persistent());
}

// An unreadable file may be intact, so the store runs in memory and leaves the file alone. Moving
// it aside would bring back an older copy or nothing once access returns.
TEST_F(DamageTest, AFileThatCannotBeReadIsNotDamageAndStaysWhereItIs) {
  if (geteuid() == 0) GTEST_SKIP() << "root can read a file without permissions";
  play_two_sessions();
  const std::string bytes_before = test::TempFolder::read(file_);
  fs::permissions(file_, fs::perms::none);
  auto store = open();
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("could not be read"));
  EXPECT_THAT(warnings_[0], HasSubstr("nothing was moved aside"));
  // Closes the in-memory store before the checks, so they also cover anything closing might do to
  // the files.
  store.reset();
  EXPECT_FALSE(fs::exists(aside_));
  fs::permissions(file_, fs::perms::owner_all);
  EXPECT_TRUE(test::TempFolder::read(file_) == bytes_before);
  EXPECT_EQ(open()->get_int("Coins"), 999) << "once readable again, the latest values are all there";
}

TEST_F(DamageTest, AFolderThatCannotBeWrittenLeavesTheStoreInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  // Read and execute let the folder be listed and entered, but no file can be created in it.
  fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  auto store = open();
  // Restored before the first ASSERT, which can leave the test early, so the folder can still be
  // removed afterwards.
  fs::permissions(folder_.path(), fs::perms::owner_all);
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("in memory for this run only"));
  store->set_int("Coins", 200);
  EXPECT_EQ(store->get_int("Coins"), 200);
}

}  // namespace
}  // namespace qv
