#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"
#include "support/TempContent.h"

namespace qv {
namespace {

struct Hostile {
  const char* label;
  std::string text;
  std::string path;     // where reading stopped, as a JSON pointer
  std::string problem;  // part of the message
};

std::string repeat_zero(int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "/0";
  return out;
}

std::vector<Hostile> hostile_texts() {
  return {
      {"number beyond a double", R"({"a": [1, 1e400]})", "/a/1", "a number too large for a double"},
      {"negative number beyond a double", R"({"a": -1e400})", "/a", "a number too large for a double"},
      {"NaN", R"({"a": NaN})", "/a", "not valid JSON at line 1, column 7"},
      {"Infinity", R"({"a": Infinity})", "/a", "not valid JSON at line 1"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), repeat_zero(64), "nested deeper than 64 levels"},
      {"only whitespace", std::string(10'000, ' ') + "\n\t", "", "not valid JSON at line 2, column 2"},
      {"trailing garbage", R"({"a": 1} x)", "", "not valid JSON at line 1, column 10"},
      {"invalid UTF-8", "{\"a\": \"\xff\xfe\"}", "/a", "not valid JSON at line 1"},
      {"truncated", R"({"a": {"b": [1, 2)", "/a/b/2", "not valid JSON at line 1"},
      {"key with a slash", "{\"a/b\": tru}", "/a~1b", "not valid JSON"},
      {"empty", "", "", "not valid JSON"},
  };
}

TEST(JsonFile, HostileTextsGiveTheFileThePathAndTheProblemForEveryKind) {
  for (const JsonLimits* limits : {&json_limits::content, &json_limits::timeline, &json_limits::skeleton,
                                   &json_limits::sound_recipe, &json_limits::settings}) {
    for (const Hostile& c : hostile_texts()) {
      SCOPED_TRACE(std::string(limits->kind) + ": " + c.label);
      try {
        (void)parse_json_text(c.text, "content/x.json", *limits);
        ADD_FAILURE() << "parsed";
      } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "content/x.json");
        EXPECT_EQ(e.json_path(), c.path);
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
        EXPECT_EQ(e.problem().find("json.exception"), std::string::npos) << "the library's own tag stays out";
      }
    }
  }
}

TEST(JsonFile, SettingsMessagesNeverQuoteTheText) {
  // A settings file may hold a key: what the parser last read must not reach the log.
  for (const std::string text : {std::string(R"({"key": "SECRET12345", oops})"), std::string(R"({"key": SECRET12345})"),
                                 std::string(R"({"n": 1e999, "key": "SECRET12345"})")}) {
    try {
      (void)parse_json_text(text, "settings.json", json_limits::settings);
      ADD_FAILURE() << text;
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos) << e.what();
    }
  }
  try {
    (void)parse_json_text(R"({"n": 1e999})", "level.json", json_limits::content);
  } catch (const ContentError& e) {
    EXPECT_NE(e.problem().find("1e999"), std::string::npos) << "content messages show the number: " << e.problem();
  }
}

TEST(JsonFile, DuplicateKeysAreRefusedWhereTheKindAsks) {
  const std::string text = R"({"a": {"b": 1, "b": 2}})";
  EXPECT_EQ(parse_json_text(text, "x.json", json_limits::content)["a"]["b"], 2);
  try {
    (void)parse_json_text(text, "x.json", json_limits::skeleton);
    ADD_FAILURE() << "parsed";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.json_path(), "/a/b");
    EXPECT_EQ(e.problem(), "duplicate key \"b\"");
  }
  // The same key in sibling objects is fine.
  EXPECT_NO_THROW((void)parse_json_text(R"([{"b": 1}, {"b": 2}])", "x.json", json_limits::skeleton));
}

TEST(JsonFile, ReadsStopAtTheCapWhateverTheFileIs) {
  test::TempContent tmp;
  JsonLimits small = json_limits::content;
  small.max_bytes = 1024;
  tmp.write("fits.json", R"({"a": ")" + std::string(1000, 'x') + "\"}");
  tmp.write("big.json", R"({"a": ")" + std::string(2000, 'x') + "\"}");
  EXPECT_EQ(read_json_file(tmp.dir() / "fits.json", "fits.json", small)["a"].get<std::string>().size(), 1000u);

  struct Case {
    std::filesystem::path file;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {tmp.dir() / "big.json", "larger than the 1024 bytes a content file may have"},
      {"/dev/zero", "larger than the 1024 bytes"},  // no size to check first: the read itself stops
      {tmp.dir() / "missing.json", "no such file"},
      {tmp.dir(), "is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    try {
      (void)read_json_file(c.file, "shown.json", small);
      ADD_FAILURE() << "read";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "shown.json");
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
    }
  }
}

TEST(JsonFile, AFifoWithNoWriterIsReadAsEmptyNotWaitedFor) {
  test::TempContent tmp;
  const auto fifo = tmp.dir() / "pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW((void)read_json_file(fifo, "pipe.json", json_limits::timeline), ContentError);
}

}  // namespace
}  // namespace qv
