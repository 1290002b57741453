// The behaviour every preference store owes the game, run against each implementation.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace qv {
namespace {

// One store implementation under test: its name becomes the test suffix, and make opens a store
// that may use the given file and append its warnings to the given vector.
struct Flavour {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path&, std::vector<std::string>&)> make;
};

// Members are destroyed in reverse order, so store_ goes first, while the vector its warning
// callback refers to and the folder holding its file still exist. Keep store_ declared last.
class PreferenceStoreTest : public ::testing::TestWithParam<Flavour> {
 protected:
  void SetUp() override { store_ = GetParam().make(folder_ / "prefs.sqlite", warnings_); }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  void TearDown() override { EXPECT_TRUE(warnings_.empty()) << warnings_.front(); }

  test::TempFolder folder_;
  std::vector<std::string> warnings_;
  std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, AbsentKeyReadsAsTheDefaults) {
  EXPECT_FALSE(store_->has_key("Coins"));
  EXPECT_EQ(store_->get_int("Coins"), 0);
  EXPECT_EQ(store_->get_text("Player"), "");
  EXPECT_EQ(store_->get_text("Tarvikpurchased", "False"), "False");
  // An empty store gives an empty object, not null.
  EXPECT_EQ(store_->to_json(), nlohmann::json::object());
}

TEST_P(PreferenceStoreTest, IntegersComeBackExactlyUnderTheExactKey) {
  for (int32_t value : {0, 1, -1, 200, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(value);
    store_->set_int("Coins", value);
    EXPECT_TRUE(store_->has_key("Coins"));
    EXPECT_EQ(store_->get_int("Coins"), value);
    // Reading a number as text acts as if the key were absent: the result is the fallback, not the
    // digits.
    EXPECT_EQ(store_->get_text("Coins"), "");
    EXPECT_EQ(store_->get_text("Coins", "fallback"), "fallback");
  }
  // Keys must match exactly, so other letter case and added spaces are different keys.
  for (const char* other : {"coins", "COINS", "Coins ", " Coins", ""}) EXPECT_FALSE(store_->has_key(other)) << other;
}

TEST_P(PreferenceStoreTest, TextsComeBackByteForByte) {
  // The explicit length 10 keeps the bytes after the embedded NUL; building from the literal alone
  // would stop at "nul".
  const std::vector<std::string> texts = {"", "ON", " ON", "on", "line\nbreak", std::string("nul\0inside", 10),
                                          "Dogro \xE2\x9C\x93", "'); DROP TABLE preferences; --"};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    store_->set_text("SOUND", text);
    EXPECT_TRUE(store_->has_key("SOUND"));
    EXPECT_EQ(store_->get_text("SOUND"), text);
    // For the stored empty text this must give "" and not "OFF": the fallback is for absent keys
    // or another type, not for empty values.
    EXPECT_EQ(store_->get_text("SOUND", "OFF"), text);
    EXPECT_EQ(store_->get_int("SOUND"), 0);
  }
  // Keys may hold a NUL too. If the key were cut there, has_key("key") below would find it.
  store_->set_text(std::string("key\0with nul", 12), "x");
  EXPECT_FALSE(store_->has_key("key"));
  EXPECT_EQ(store_->get_text(std::string("key\0with nul", 12)), "x");
}

// A key holds one value of one type, so setting a text drops the number, and the other way round;
// nothing of the old type shows through.
TEST_P(PreferenceStoreTest, ALaterSetOfTheOtherTypeReplacesTheType) {
  store_->set_int("Player", 3);
  store_->set_text("Player", "Pemla");
  EXPECT_EQ(store_->get_int("Player"), 0);
  EXPECT_EQ(store_->get_text("Player"), "Pemla");
  EXPECT_EQ(store_->to_json()["Player"]["type"], "text");

  store_->set_int("Player", 7);
  EXPECT_EQ(store_->get_int("Player"), 7);
  EXPECT_EQ(store_->get_text("Player"), "");
  EXPECT_EQ(store_->get_text("Player", "Tarvik"), "Tarvik");
  EXPECT_EQ(store_->to_json()["Player"], (nlohmann::json{{"type", "int"}, {"value", 7}}));
}

TEST_P(PreferenceStoreTest, ListsEveryKeyInByteOrderWithItsType) {
  store_->set_text("SOUND", "ON");
  store_->set_int("Level10", 3);
  store_->set_int("Level2", 1);
  store_->set_int("Coins", 200);
  store_->set_text("Lastplayed", "Level10");
  // Byte order puts Level10 before Level2, because '1' sorts below '2'; the digits are not
  // compared as numbers.
  EXPECT_EQ(store_->to_json().dump(),
            R"({"Coins":{"type":"int","value":200},"Lastplayed":{"type":"text","value":"Level10"},)"
            R"("Level10":{"type":"int","value":3},"Level2":{"type":"int","value":1},)"
            R"("SOUND":{"type":"text","value":"ON"}})");
}

TEST_P(PreferenceStoreTest, ResetRemovesEveryKey) {
  store_->set_int("Coins", 200);
  store_->set_text("Player", "Dogro");
  store_->reset();
  EXPECT_FALSE(store_->has_key("Coins"));
  EXPECT_FALSE(store_->has_key("Player"));
  EXPECT_EQ(store_->to_json(), nlohmann::json::object());
  // The store must stay usable after a reset, without being reopened.
  store_->set_int("Coins", 5);
  EXPECT_EQ(store_->get_int("Coins"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreTest,
    ::testing::Values(
        Flavour{"Memory", [](const std::filesystem::path&, std::vector<std::string>&) -> std::unique_ptr<PreferenceStore> {
                  return std::make_unique<MemoryStore>();
                }},
        Flavour{"Sqlite",
                [](const std::filesystem::path& file, std::vector<std::string>& warnings) -> std::unique_ptr<PreferenceStore> {
                  // The callback keeps a reference to the vector, which must outlive the store,
                  // and builds its own string from each view.
                  return SqliteStore::open(file, [&warnings](std::string_view line) { warnings.emplace_back(line); });
                }}),
    [](const ::testing::TestParamInfo<Flavour>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace qv
