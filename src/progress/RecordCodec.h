#pragma once
// Content form of the small records that shop and chooser fields hold: a JSON object whose keys
// are the record's fields. An unknown key or a missing one fails with its JSON path, as any other
// bad field value does.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace qv::game {

// Checks that `j` is an object with exactly the keys in `keys`.
inline void check_record(const json& j, const std::string& p, CompileContext& cx, const std::vector<std::string>& keys) {
  if (!j.is_object()) detail::wrong_kind(cx, p, "an object", j);
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const auto& k : keys) known = known || k == key;
    if (!known) cx.fail(p + "/" + key, "unknown field \"" + key + "\"");
  }
  for (const auto& k : keys)
    if (!j.contains(k)) cx.fail(p, "missing field \"" + k + "\"");
}

}  // namespace qv::game
