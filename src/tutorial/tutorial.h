#pragma once
// One step of a tutorial, as the tutorial manager lists it: what the step is (an "Aim" step takes
// the hero's input, any other text keeps the hero still), its targets (only their number counts:
// none makes an "Aim" step a practice aim without a shot) and its panels (the manager shows and
// hides only the first).

#include <string>
#include <vector>

#include "platform/core/Refs.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

struct tutorial {
  std::string type;
  std::vector<ObjectRef> taget;
  std::vector<ObjectRef> tutorilalGameobjecets;
};

}  // namespace qv::game

namespace qv {

// Content form: {"type": "Aim", "taget": ["/Grulk"], "tutorilalGameobjecets": ["/Tutorial/AimPanel"]}.
// "taget" may be left out (no targets). A step without a panel is refused when the file is
// compiled: the manager would have nothing to show for it.
template <>
struct FieldCodec<game::tutorial> {
  static constexpr const char* kind = "tutorial step";
  static Setter<game::tutorial> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (!j.is_object()) detail::wrong_kind(cx, p, "an object", j);
    for (const auto& [key, value] : j.items())
      if (key != "type" && key != "taget" && key != "tutorilalGameobjecets") cx.fail(p + "/" + key, "unknown field \"" + key + "\"");
    for (const char* key : {"type", "tutorilalGameobjecets"})
      if (!j.contains(key)) cx.fail(p, std::string("missing field \"") + key + "\"");
    auto type = FieldCodec<std::string>::compile(j["type"], p + "/type", cx);
    Setter<std::vector<ObjectRef>> targets = constant_setter(std::vector<ObjectRef>{});
    if (j.contains("taget")) targets = FieldCodec<std::vector<ObjectRef>>::compile(j["taget"], p + "/taget", cx);
    const json& panels_json = j["tutorilalGameobjecets"];
    if (panels_json.is_array() && panels_json.empty())
      cx.fail(p + "/tutorilalGameobjecets", "a step needs at least one panel (the first is the one shown and hidden)");
    if (panels_json.is_array() && panels_json[0].is_null())
      cx.fail(p + "/tutorilalGameobjecets/0", "the step's first panel is the one shown and hidden; it cannot be null");
    auto panels = FieldCodec<std::vector<ObjectRef>>::compile(panels_json, p + "/tutorilalGameobjecets", cx);
    return [type = std::move(type), targets = std::move(targets), panels = std::move(panels)](game::tutorial& t, BuildContext& b) {
      type(t.type, b);
      targets(t.taget, b);
      panels(t.tutorilalGameobjecets, b);
    };
  }
};

}  // namespace qv
