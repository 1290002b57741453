#pragma once
// One colour scheme entry of a skeleton: a group of slots (a hero's tunic, his trousers) drawn
// multiplied by one colour. Content form:
//   {"group": "tunic", "slots": ["torso", "upper_arm"], "color": "#3a6ea5"}
// "group" only names the entry for people and messages. Slot names are checked against the
// skeleton when the actor is created (the two fields are compiled apart).

#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace qv {

struct SlotTint {
  std::string group;
  std::vector<std::string> slots;
  Color color;
};

template <>
struct FieldCodec<SlotTint> {
  static constexpr const char* kind = "slot tint";
  static Setter<SlotTint> compile(const json& j, const std::string& p, CompileContext& cx);
};

}  // namespace qv
