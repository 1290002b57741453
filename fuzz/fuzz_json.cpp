// The quick JSON reader against nlohmann's parser on any bytes: both take a text and build the
// same value (the same type at every level, the same doubles, the same strings), or both refuse
// it; where only our limits part them (nesting too deep, duplicate keys where they are refused),
// parse_json_text refuses with a ContentError, as it does for every text the library refuses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzContent.h"
#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"
#include "platform/core/JsonReader.h"
#include "support/SameJson.h"

namespace {

using nlohmann::json;

[[noreturn]] void disagree(const std::string& what) {
  std::fprintf(stderr, "fuzz_json: %s\n", what.c_str());
  std::abort();
}

// Nesting depth of a text the library took (so its strings are well formed).
int nesting_depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// What parse_json_text does with a text the quick reader refused: refuse it with a ContentError.
std::string refused_by_parse_json_text(std::string_view text, const qv::JsonLimits& limits) {
  try {
    (void)qv::parse_json_text(text, "fuzz.json", limits);
  } catch (const qv::ContentError& e) {
    return e.problem();
  }
  disagree("parse_json_text took a text the quick reader refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qv::fuzz::as_text(data, size);
  const int max_depth = qv::json_limits::content.max_depth;

  std::optional<json> theirs;
  try {
    theirs = json::parse(text);
  } catch (const json::exception&) {
  }
  const std::optional<json> ours = qv::read_well_formed_json(text, max_depth, false);
  if (ours && !theirs) disagree("the quick reader took a text the library refuses");
  if (ours) {
    if (const std::string d = qv::test::json_difference(*ours, *theirs); !d.empty()) disagree("values differ at " + d);
  } else {
    if (theirs && nesting_depth(text) <= max_depth) disagree("the quick reader refused a text the library takes");
    (void)refused_by_parse_json_text(text, qv::json_limits::content);
  }

  // Refusing duplicate keys takes a subset of those texts, with the same values.
  const std::optional<json> strict = qv::read_well_formed_json(text, max_depth, true);
  if (strict && !ours) disagree("refusing duplicate keys took a text otherwise refused");
  if (strict) {
    if (const std::string d = qv::test::json_difference(*strict, *ours); !d.empty()) disagree("strict values differ at " + d);
  } else if (ours) {
    const std::string problem = refused_by_parse_json_text(text, qv::json_limits::skeleton);
    if (problem.rfind("duplicate key \"", 0) != 0) disagree("refused for duplicate keys, but the message is: " + problem);
  }
  return 0;
}
