#pragma once
// The quick way through a well-formed JSON text. It builds exactly the value nlohmann's own parser
// builds from the same text (same types for every number, the same doubles, the same strings, the
// last of two equal keys kept), without the library's lexer copying every character for the sake
// of error messages it will not need.
//
// It only says yes or no. Any text it does not take (a syntax error, invalid UTF-8, a number
// beyond a double, nesting deeper than the limit, two equal keys where they are refused) comes
// back as nothing, and the caller reads it again the slow way to say where and what is wrong; so
// it has no messages of its own. In the game only parse_json_text (JsonFile.h) uses it; the
// tests and fuzz/fuzz_json.cpp hold it to the library.
//
// It recurses once per level of nesting and never past max_depth, so a hostile text cannot
// exhaust the stack, and nothing it returns is deeper than max_depth.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv {

std::optional<nlohmann::json> read_well_formed_json(std::string_view text, int max_depth, bool refuse_duplicate_keys);

}  // namespace qv
