/*
 * Checks how JSON text and files become values or a ContentError that names the file, the place as
 * a JSON pointer, and the problem. There are two ways through the code: read_well_formed_json
 * either returns a value or gives up without a reason, and parse_json_text must then give the same
 * value or explain the refusal. The JSON library is the yardstick for both, so the lists of good
 * and bad texts are run through all three. A JsonLimits value sets what differs by kind of file,
 * such as the size cap, the nesting depth and whether equal keys are refused.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"
#include "platform/core/JsonReader.h"
#include "support/SameJson.h"
#include "support/TempContent.h"

namespace qv {
namespace {

// One bad text with the place and wording its error must have; the label is shown when a check
// fails.
struct Hostile {
  const char* label;
  std::string text;
  std::string path;     // where reading stopped, as a JSON pointer
  std::string problem;  // part of the message
};

// Builds the pointer to the innermost place in nested arrays: 3 gives /0/0/0, and 0 gives the
// empty pointer, which means the whole document.
std::string repeat_zero(int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "/0";
  return out;
}

std::vector<Hostile> hostile_texts() {
  // Columns count from 1 and point at the offending character: in {"a": NaN} the N is the seventh.
  // In the whitespace row the second line holds one tab, so the text ends at column 2. The deep
  // row allows 64 arrays, and the 65th sits at 64 times /0. The truncated row has read elements 0
  // and 1, so it stops at index 2. A slash inside a key is written ~1 in a pointer, so that it is
  // not taken for a separator.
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
  // The same texts and the same expected results serve every kind listed, including the 64 levels
  // of the deep row, so giving one of these kinds another depth makes that row fail here.
  for (const JsonLimits* limits : {&json_limits::content, &json_limits::timeline, &json_limits::skeleton,
                                   &json_limits::sound_recipe, &json_limits::settings}) {
    for (const Hostile& c : hostile_texts()) {
      SCOPED_TRACE(std::string(limits->kind) + ": " + c.label);
      try {
        (void)parse_json_text(c.text, "content/x.json", *limits);
        // Reached when the text was accepted, which would otherwise pass unnoticed.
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
      // Searching for the first letters alone also catches a message that quotes just a part of
      // the value.
      EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos) << e.what();
    }
  }
  try {
    (void)parse_json_text(R"({"n": 1e999})", "level.json", json_limits::content);
  } catch (const ContentError& e) {
    // The counterpart of the settings rule: the same kind of number error does quote the text when
    // the file is ordinary content, where the number helps to find the mistake.
    EXPECT_NE(e.problem().find("1e999"), std::string::npos) << "content messages show the number: " << e.problem();
  }
}

TEST(JsonFile, DuplicateKeysAreRefusedWhereTheKindAsks) {
  const std::string text = R"({"a": {"b": 1, "b": 2}})";
  // Content takes the text and the later value wins, so b is 2 and not 1.
  EXPECT_EQ(parse_json_text(text, "x.json", json_limits::content)["a"]["b"], 2);
  try {
    (void)parse_json_text(text, "x.json", json_limits::skeleton);
    ADD_FAILURE() << "parsed";
  } catch (const ContentError& e) {
    // The place is the repeated key itself, not the object around it.
    EXPECT_EQ(e.json_path(), "/a/b");
    EXPECT_EQ(e.problem(), "duplicate key \"b\"");
  }
  // The same key in sibling objects is fine.
  EXPECT_NO_THROW((void)parse_json_text(R"([{"b": 1}, {"b": 2}])", "x.json", json_limits::skeleton));
}

// Texts where a reader of JSON could easily part from the library: every one must be taken by the
// quick reader (not left to the slow path) and come out exactly as the library reads it.
std::vector<std::string> well_formed_texts() {
  using namespace std::string_literals;
  // Several numbers sit right at an edge. 18446744073709551615 is the largest unsigned 64-bit
  // value, and one more has to become a double. 2.4703282292062328e-324 is just above half the
  // smallest double, so it rounds up to that and not to zero. 1e-400 is too small and becomes zero
  // without an error, unlike 1e400, which is refused. The texts with NUL bytes need the s suffix:
  // as plain literals they would end at the first NUL and test something else.
  return {
      // Numbers: the library's type for each, and doubles rounded as strtod rounds them.
      "0", "-0", "0.0", "-0.0", "1", "-1", "[0, -0, 0.0, -0.0]",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "18446744073709551615", "18446744073709551616", "123456789012345678901234567890",
      "-123456789012345678901234567890",
      "1E5", "1e+5", "1e-5", "1E-0", "0e0", "-0e-0", "0.1", "0.30000000000000004", "2.2250738585072011e-308",
      "0.1000000000000000055511151231257827021181583404541015625", "1.7976931348623157e308",
      "-1.7976931348623157e308", "4.9e-324", "2.4703282292062328e-324", "1e-400", "-1e-400",
      "100000000000000000000000e-400", "0e99999999999999999999", "1e-99999999999999999999",
      "0.00000000000000000000000000000000000000001e-300", std::string("1") + std::string(300, '0'),
      // Strings: escapes, \u forms and surrogate pairs, raw UTF-8 of every length, DEL.
      R"("")", R"("\"\\\/\b\f\n\r\t")", R"("\u0000")", R"("a\u0000b")", R"("\u00e9\u20AC\u00E9")",
      R"("\uD83D\uDE00")", R"("\udbff\udfff")", R"("\ud800\udc00")", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
      "\"\xF4\x8F\xBF\xBF\xEE\x80\x80\xED\x9F\xBF\"", "\"\x7F\"", "\"" + std::string(5000, 'x') + "\"",
      // Containers, keys, and two equal keys (the last one kept).
      "[]", "{}", "[[]]", "[{}]", "[[], {}, [[]]]", R"({"a": [], "b": {}})", R"({"b": 1, "a": 2, "c": 3})",
      R"({"\u0061": 1, "a/b~c": 2, "": 3})", R"({"a": 1, "a": [2]})", R"({"a": {"x": 1}, "a": {"y": 2}})",
      R"([{"k": 1, "k": 2}, {"k": 3}])",
      // Whitespace of every kind and length, and a byte order mark at the start.
      " 1 ", "\t\r\n 1 \n", " [ 1 , 2 ] ", "{\n" + std::string(21, ' ') + "\"a\" :\t1\n}",
      "[\n\t\t\t\t\t\t\t\t\t1,\n" + std::string(17, ' ') + "\t 2]", std::string(40, ' ') + "null" + std::string(9, ' '),
      "\xEF\xBB\xBF{\"a\": 1}", "\xEF\xBB\xBF 1",
      // Literals.
      "true", "false", "null", "[true,false,null]",
      // The library ends the text at a NUL byte where a token could start.
      "[1]\0"s, "[1]\0 not read"s, "1\0"s, "{\"a\": 1} \0\0\0"s,
  };
}

// The arguments 64 and false are the depth limit and whether equal keys are refused. Equal keys
// must be allowed here, because several of the texts contain them and the library takes them.
TEST(JsonFile, TheQuickReaderReadsWellFormedTextsExactlyAsTheLibraryDoes) {
  for (const std::string& text : well_formed_texts()) {
    // Some texts are thousands of characters long, so the trace shows the first 80.
    SCOPED_TRACE(text.substr(0, 80));
    const nlohmann::json theirs = nlohmann::json::parse(text);
    const std::optional<nlohmann::json> ours = read_well_formed_json(text, 64, false);
    // Has to be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(ours.has_value()) << "left to the slow path";
    // json_difference describes the first mismatch in words, so an empty string means the two
    // values agree.
    EXPECT_EQ(test::json_difference(*ours, theirs), "");
    // The public entry point must give the same value, whichever way it took to get there.
    EXPECT_EQ(test::json_difference(parse_json_text(text, "x.json", json_limits::content), theirs), "");
  }
}

// Texts the library refuses: the quick reader must refuse them too, so the slow path says why.
std::vector<std::string> malformed_texts() {
  using namespace std::string_literals;
  // These are near misses of the accepted texts. A byte order mark is fine once at the very start,
  // but not after a space or twice. One followed by 300 zeros fits a double, one followed by 309
  // does not. 0.000001e330 looks harmless by its leading zeros but is 1e324, which is beyond a
  // double too. The NUL rows again need the s suffix to keep their full length.
  return {
      "", "   ", "\xEF\xBB\xBF", "\xEF\xBB", "\xEF", " \xEF\xBB\xBF 1", "\xEF\xBB\xBF\xEF\xBB\xBF 1",
      // Numbers outside the grammar, and beyond a double.
      "01", "-01", "00", "1.", ".5", "+1", "-", "--1", "1e", "1e+", "1.e5", "0x10", "1 2", "-Infinity",
      "1e400", "-1e400", "0.000001e330", "[1e309]", std::string("1") + std::string(309, '0'),
      std::string("-1") + std::string(309, '0'),
      // Structure.
      "[1] [2]", "[1,]", "[,1]", "[1 2]", R"({"a": 1,})", "{,}", R"({"a" 1})", R"({"a":})", "{1: 2}", "{'a': 1}",
      "[", "{", "]", "}", "[}", R"({"a": 1])", "/* note */ 1", "1 // note",
      // Literals.
      "tru", "nulll", "True", "nul", "[falsey]",
      // Strings: control characters, bad escapes, lone or broken surrogates, malformed UTF-8.
      "\"abc", "\"\\\"", "\"\x01\"", "\"\t\"", "\"a\nb\"", R"("\x41")", R"("\u12")", R"("\u12G4")", R"("\uD800")",
      R"("\uD800\u0041")", R"("\uD800\uD800")", R"("\uDC00")", R"("\uD800x")", R"("\uD800\")", R"("\U00e9")",
      "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x80\x80\"", "\"\xE0\x9F\xBF\"", "\"\xED\xA0\x80\"",
      "\"\xF0\x80\x80\x80\"", "\"\xF0\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\x80\"",
      "\"\xBF\"", "\"\xC3\"", "\"\xE2\x82\"", "\"\xF0\x9F\x98\"", "\xC3\xA9", "\"\xFF\"",
      // A NUL byte anywhere but after the value.
      "\0"s, "\0 1"s, "[1\0]"s, "[1,\0 2]"s, "{\"a\"\0: 1}"s, "\"a\0\""s,
  };
}

TEST(JsonFile, TheQuickReaderRefusesWhatTheLibraryRefuses) {
  for (const std::string& text : malformed_texts()) {
    SCOPED_TRACE(text.substr(0, 80));
    // Tests the list before the reader: if the library accepts a text, the text belongs in the
    // other list.
    EXPECT_THROW({ [[maybe_unused]] const auto parsed = nlohmann::json::parse(text); }, nlohmann::json::exception)
        << "the case itself is wrong";
    // Equal keys are allowed and the depth is ample, so a refusal can only be about the grammar or
    // the number range.
    EXPECT_FALSE(read_well_formed_json(text, 64, false).has_value());
    // The slow path must refuse as well and do so with a ContentError; an exception of the
    // library's own type getting through would fail here.
    EXPECT_THROW((void)parse_json_text(text, "x.json", json_limits::content), ContentError);
  }
}

TEST(JsonFile, DuplicateKeysAreRefusedWithTheirPlace) {
  struct Case {
    std::string text;
    // A JSON pointer, in which a slash inside a key is written ~1.
    std::string path;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {R"({"a": 1, "a": 2})", "/a", "duplicate key \"a\""},
      {R"({"a": {"b": {"c": 1}}, "a": 2})", "/a", "duplicate key \"a\""},
      {R"([0, {"x": 0}, {"k/ey": 1, "k~": 2, "k/ey": 3}])", "/2/k~1ey", "duplicate key \"k/ey\""},
      {R"({"bones": [{"name": "arm", "rotation": 1, "rotation": 2}]})", "/bones/0/rotation", "duplicate key \"rotation\""},
      {R"({"\u0061": 1, "a": 2})", "/a", "duplicate key \"a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same text is read twice with just the last argument changed, so the refusal on the next
    // line can have no other cause than the equal keys.
    EXPECT_TRUE(read_well_formed_json(c.text, 64, false).has_value()) << "read when equal keys are allowed";
    EXPECT_FALSE(read_well_formed_json(c.text, 64, true).has_value());
    try {
      (void)parse_json_text(c.text, "skeletons/hero.json", json_limits::skeleton);
      ADD_FAILURE() << "parsed";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "skeletons/hero.json");
      EXPECT_EQ(e.json_path(), c.path);
      EXPECT_EQ(e.problem(), c.problem);
    }
  }
}

TEST(JsonFile, NestingIsBoundedByTheLimitWithThePlaceWhereItWentDeeper) {
  struct Case {
    std::string text;
    // The number of containers that may be open at once. A bare value needs none, so 1 passes with
    // a limit of 0 while [] does not.
    int max_depth;
    bool within;
    std::string path;  // where the first container too deep starts
  };
  // In the fourth row the outer array is level 1, the object level 2 and the array under a level
  // 3, so the empty array at its index 2 is the fourth and the error names /1/a/2. The last two
  // rows test both sides of 64.
  const std::vector<Case> cases = {
      {"[[[1]]]", 3, true, ""},
      {"[[[[1]]]]", 3, false, "/0/0/0"},
      {R"({"a": {"b": {"c": {}}}})", 3, false, "/a/b/c"},
      {R"([1, {"a": [2, 3, []]}])", 3, false, "/1/a/2"},
      {R"(["[[[[[[[[", {"a": "{{{{{{{{"}])", 3, true, ""},  // brackets inside strings are text
      {"1", 0, true, ""},
      {"[]", 0, false, ""},
      {std::string(64, '[') + std::string(64, ']'), 64, true, ""},
      {std::string(65, '[') + std::string(65, ']'), 64, false, repeat_zero(64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80) + " within " + std::to_string(c.max_depth));
    // A copy, so the shared content limits stay as they are for the other tests.
    JsonLimits limits = json_limits::content;
    limits.max_depth = c.max_depth;
    // The quick reader takes the depth as an argument, while parse_json_text takes it from the
    // limits; both are given the same number and must agree.
    EXPECT_EQ(read_well_formed_json(c.text, c.max_depth, false).has_value(), c.within);
    if (c.within) {
      EXPECT_EQ(test::json_difference(parse_json_text(c.text, "x.json", limits), nlohmann::json::parse(c.text)), "");
      // What follows is for texts that went too deep.
      continue;
    }
    try {
      (void)parse_json_text(c.text, "x.json", limits);
      ADD_FAILURE() << "parsed";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.json_path(), c.path);
      EXPECT_EQ(e.problem(), "nested deeper than " + std::to_string(c.max_depth) + " levels");
    }
  }
}

TEST(JsonFile, ReadsStopAtTheCapWhateverTheFileIs) {
  test::TempContent tmp;
  JsonLimits small = json_limits::content;
  // A small cap keeps the files small too. The wrapping adds 9 bytes, so fits.json has 1009 bytes
  // and big.json 2009, one on each side of 1024.
  small.max_bytes = 1024;
  tmp.write("fits.json", R"({"a": ")" + std::string(1000, 'x') + "\"}");
  tmp.write("big.json", R"({"a": ")" + std::string(2000, 'x') + "\"}");
  EXPECT_EQ(read_json_file(tmp.dir() / "fits.json", "fits.json", small)["a"].get<std::string>().size(), 1000u);

  struct Case {
    std::filesystem::path file;
    std::string problem;
  };
  // A device, a missing file and a folder each need their own answer, and each must still name
  // shown.json, the name passed in, not the real path.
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

// An ordinary open for reading blocks on a fifo until a writer comes, so a mistake here shows as a
// test that hangs, not one that fails. Read as empty, the pipe gives the error for an empty text.
TEST(JsonFile, AFifoWithNoWriterIsReadAsEmptyNotWaitedFor) {
  test::TempContent tmp;
  const auto fifo = tmp.dir() / "pipe.json";
  // Without this check a fifo that could not be made would pass the test, because a missing file
  // throws a ContentError as well.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW((void)read_json_file(fifo, "pipe.json", json_limits::timeline), ContentError);
}

}  // namespace
}  // namespace qv
